"""The news the server sends of its own with --news: level-ups with their
bonus, the game jackpots (event to the winner, notice to the others in the
game), the welcome and the low-coins flag; each message until acknowledged,
and every coin through the ledger."""

import json

from tests.tools.gameserver.support import Client, ServerTestCase

# Level 2 starts at 1,000 points; a spin adds its total bet (testslot: 10 lines).
LEVEL2_POINTS = 1000
LINES = 10


class News(ServerTestCase):
    server_args = ("--news", "--seed", "3")

    def setUp(self):
        super().setUp()
        self.open_wins = {}  # player id -> spin id of the win open to the gamble

    def start(self, client=None):
        client = client or Client(self.server)
        client.login()
        answer = client.post("games/testslot/game_session.php")
        self.assertOk(answer)
        return client, answer.data["res"]["game_session_id"]

    def spin(self, client, sid, line_bet="1", fields=()):
        # As the client does, a spin names the win the last answer left open to the gamble.
        open_win = self.open_wins.get(client.player_id)
        finish = [("finish_previous_spin_gamble", open_win)] if open_win else []
        answer = client.post("games/testslot/spin.php",
                             [("game_session_id", sid)] + finish + [("line_bet", line_bet)] + list(fields))
        self.assertOk(answer)
        last = answer
        feature = answer.data["res"].get("feature")
        # Free games earn no points and draw no jackpot: played out, the next spin is paid.
        while feature and feature.get("spins_left") != "0":
            last = client.post("games/testslot/feature_spin.php", [("game_session_id", sid), ("line_bet", line_bet),
                                                                    ("feature_id", feature["feature_id"])])
            self.assertOk(last)
            feature = dict(last.data["res"]["feature"], feature_id=feature["feature_id"])
        self.open_wins[client.player_id] = (last.data["res"].get("unfinished_gamble") or {}).get("spin_id")
        return answer

    def ledger(self, client):
        return self.server.control("ledger?player_id=" + client.player_id, method="GET")["ledger"]

    @staticmethod
    def subjects(answer, subject):
        return [m for m in answer.meta["player_messages"].values() if m["Subject"] == subject]

    def test_a_level_up_pays_its_bonus_and_is_sent_until_acknowledged(self):
        client, sid = self.start()
        # A game listed at level 2 unlocks with it.
        self.server.control("game", {"game": "nightmarrow", "min_level": 2})
        self.server.control("player", {"points": LEVEL2_POINTS - LINES})
        before = self.spin(client, sid)
        self.assertEqual(before.meta["stats"]["Current_Level"], "2")
        self.assertEqual(before.meta["stats"]["Current_Level_Name"], "Chrome 2")
        [level] = self.subjects(before, "New Level")
        text = json.loads(level["Message"])
        self.assertEqual((text["Level"], text["Coins"], text["Maximum_Bet"]), ("Chrome 2", "2000", "200"))
        self.assertEqual(text["Unlock_Names"], ["nightmarrow"])
        kinds = [(e["kind"], e["amount"]) for e in self.ledger(client)["entries"]]
        self.assertIn(("level", 2000.0), kinds)
        self.assertTrue(self.ledger(client)["consistent"])
        # Sent again until its created time comes back as read; then never again.
        again = client.post("a/tick.php")
        self.assertEqual(len(self.subjects(again, "New Level")), 1)
        acked = client.post("a/tick.php", [("player_messages_read", str(level["Created_Time"]))])
        self.assertEqual(self.subjects(acked, "New Level"), [])
        # Points within level 2 raise nothing more.
        self.assertEqual(self.subjects(self.spin(client, sid), "New Level"), [])

    def test_categories_name_the_levels_four_each(self):
        client, _ = self.start()
        cases = [(0, "Chrome 1"), (500 * 5 * 4, "Bronze 5"), (500 * 12 * 11, "Silver 12"),
                 (500 * 17 * 16, "Platinum 17"), (10 ** 9, "Platinum 20")]
        for points, name in cases:
            with self.subTest(name):
                self.server.control("player", {"points": points})
                self.assertEqual(client.post("a/tick.php").meta["stats"]["Current_Level_Name"], name)

    def test_a_jackpot_goes_to_the_winner_as_an_event_and_to_the_others_as_a_notice(self):
        other, other_sid = self.start(Client(self.server, "device-other"))
        winner, sid = self.start(Client(self.server, "device-winner"))
        # Level 1's maximum bet: 10 lines of 10.
        meters = self.spin(winner, sid, line_bet="10").meta["game_jackpots"]["testslot"]
        minor = float(meters["Minor"]["balance"])
        self.assertEqual(minor, 10000 + 100 * 0.02)  # grown by its share of the bet
        event = None
        for _ in range(400):
            answer = self.spin(winner, sid)
            events = answer.meta["game_events"].get("testslot", {})
            jackpots = [e for e in events.values() if e["event"] == "game jackpot"]
            if jackpots:
                event = jackpots[0]
                break
        self.assertIsNotNone(event, "no jackpot in 400 seeded spins")
        data = json.loads(event["data"])
        self.assertIn(data["name"], ("Minor", "Major"))
        entries = self.ledger(winner)["entries"]
        self.assertIn(("jackpot", float(data["coins"])), [(e["kind"], e["amount"]) for e in entries])
        self.assertTrue(self.ledger(winner)["consistent"])
        # The meter starts again from its seed value.
        self.assertLess(float(answer.meta["game_jackpots"]["testslot"][data["name"]]["balance"]), data["coins"])
        notices = self.subjects(other.post("a/tick.php"), "Jackpot Notify")
        self.assertEqual(len(notices), 1)
        notice = json.loads(notices[0]["Message"])
        self.assertEqual((notice["player_id"], notice["game_name"], notice["coins"]),
                         (winner.player_id, "testslot", data["coins"]))
        self.assertEqual(self.subjects(answer, "Jackpot Notify"), [])
        # Processed, the event is gone.
        done = winner.post("a/tick.php", [("game_events_processed", str(event["created_time"]))])
        left = done.meta["game_events"].get("testslot", {}).values()
        self.assertEqual([e for e in left if e["event"] == "game jackpot"], [])

    def test_a_new_player_is_welcomed_once_and_a_low_balance_asks_for_the_gift(self):
        client = Client(self.server)
        answer = client.login()
        [welcome] = self.subjects(client.post("a/tick.php"), "Notify Player")
        client.post("a/tick.php", [("player_messages_read", str(welcome["Created_Time"]))])
        self.assertEqual(self.subjects(client.post("a/tick.php"), "Notify Player"), [])
        self.assertNotIn("show_low_coins_popup", answer.meta["flags"])
        self.server.control("player", {"balance": 500})
        low = client.post("a/tick.php").meta
        self.assertIn("show_low_coins_popup", low["flags"])
        self.assertEqual(low["low_coins_popup"]["type"], "free")


class NoNews(ServerTestCase):
    def test_without_news_a_level_up_sends_nothing_and_pays_nothing(self):
        client = Client(self.server)
        client.login()
        sid = client.post("games/testslot/game_session.php").data["res"]["game_session_id"]
        self.server.control("player", {"points": LEVEL2_POINTS - LINES})
        answer = client.post("games/testslot/spin.php", [("game_session_id", sid), ("line_bet", "1")])
        self.assertEqual(answer.meta["stats"]["Current_Level"], "2")
        self.assertEqual(answer.meta["player_messages"], {})
        self.assertNotIn("game_jackpots", answer.meta)
        kinds = {e["kind"] for e in self.server.control("ledger", method="GET")["ledger"]["entries"]}
        self.assertNotIn("level", kinds)
