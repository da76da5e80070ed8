"""Player services, weekly race, bonus claims and the bundle catalogue, as a
client sees them: each balance change shows in the meta block and in the
ledger, whose total always equals the balance."""

import zlib

from tests.tools.gameserver.support import Client, ServerTestCase

START = 50000.0


class PlayerServices(ServerTestCase):
    def balance(self, client):
        return float(client.post("a/tick.php").meta["stats"]["Balance_Coins"])

    def assertLedgerKept(self):
        for player in self.server.control("state", method="GET")["players"]:
            p = self.server.control("ledger?player_id=" + player["player_id"], method="GET")["ledger"]
            self.assertTrue(p["consistent"], p)
            self.assertAlmostEqual(p["start"] + p["sum"], p["balance"])

    def test_claims_pay_what_they_answer_once(self):
        # (path, form, coins paid by the first claim or None for the answer's own figure, second claim ok)
        cases = [
            ("a/claim_daily_bonus.php", [], 5000.0, False),
            ("a/claim_campaign_bonus.php", [("campaign", "spring"), ("bundle_name", "b1")], 10000.0, False),
            ("a/claim_penny_pot_bonus.php", [], 3000.0, False),
            ("a/claim_mystery_box_bonus.php", [], None, False),
            ("a/claim_player_incremental_bonus.php", [], 500.0, False),
            ("a/claim_mini_bonus.php", [("game", "wheel")], None, False),
        ]
        for path, form, coins, again_ok in cases:
            with self.subTest(path):
                self.server.control("reset")
                client = Client(self.server)
                client.login()
                answer = client.post(path, form)
                self.assertOk(answer)
                if coins is None:
                    block = answer.data.get("bonus") or answer.data.get("res")
                    coins = float(block.get("coins", block.get("total", 0)))
                self.assertGreater(coins, 0)
                self.assertEqual(float(answer.meta["stats"]["Balance_Coins"]), START + coins)
                second = client.post(path, form)
                self.assertEqual(second.meta["status"] == "ok", again_ok, second.body)
                self.assertLedgerKept()

    def test_mini_game_pays_outcome_times_multiplier(self):
        client = Client(self.server)
        client.login()
        res = client.post("a/claim_mini_bonus.php", [("game", "wheel")]).data["res"]
        self.assertEqual(res["total"], res["outcome"] * res["multiplier"])
        self.assertEqual(res["outcome"], 750)
        self.assertEqual(client.post("a/claim_mini_bonus.php", [("game", "nope")]).meta["status"], "error")

    def test_a_gift_pays_its_recipient_when_deleted_from_the_inbox(self):
        sender, recipient = Client(self.server, "device-A"), Client(self.server, "device-B")
        sender.login()
        recipient.login()
        self.assertOk(sender.post("a/send_player_gifts.php", [("player_ids", recipient.player_id)]))
        inbox = recipient.post("a/get_player_inbox_messages.php").data["player_inbox_messages"]
        self.assertEqual(len(inbox), 1)
        (gift,) = inbox.values()
        self.assertEqual(gift["Subject"], "Player Coins Gift")
        self.server.control("inbox", {"player_id": recipient.player_id, "id": "note-1", "subject": "Notify Player"})
        left = recipient.post("a/get_player_inbox_messages.php", [("player_inbox_messages_read", gift["ID"])])
        self.assertEqual(list(left.data["player_inbox_messages"]), ["note-1"])
        self.assertEqual(float(left.meta["stats"]["Balance_Coins"]), START + 1000)
        again = recipient.post("a/get_player_inbox_messages.php", [("player_inbox_messages_read", gift["ID"])])
        self.assertEqual(again.meta["status_reason"], "no inbox message %s to delete" % gift["ID"])
        self.assertEqual(self.balance(recipient), START + 1000)
        self.assertEqual(self.balance(sender), START)
        self.assertLedgerKept()

    def test_lists_name_the_other_players(self):
        a, b = Client(self.server, "device-A"), Client(self.server, "device-B")
        a.login()
        b.login()
        friends = a.post("a/my_friends.php").data
        self.assertEqual(list(friends["facebook_friends_in_game"]), [b.player_id])
        self.assertEqual(list(a.post("a/get_player_gift_recipients.php").data["res"]), [b.player_id])
        board = a.post("a/get_totalwins_leaderboard.php").data["leaderboard"]
        self.assertEqual(sorted(board), sorted([a.player_id, b.player_id]))
        info = a.post("a/get_player_info.php", [("player_id", b.player_id)]).data["player_info"]
        self.assertEqual(info["Coins"], START)
        self.assertEqual(a.post("a/get_player_info.php", [("player_id", "nobody")]).meta["status"], "error")

    def test_race_entry_reports_a_won_race_once_and_pays_its_prize(self):
        client = Client(self.server)
        client.login()
        first = client.get("a/enter_weekly_race.php").data
        self.assertTrue(first["weekly_race_entered"]["entered"])
        self.assertFalse(first["weekly_race_results"]["winner"])
        self.server.control("race", {"result": {"player_id": client.player_id, "place": 2, "coins": 7000}})
        won = client.get("a/enter_weekly_race.php")
        self.assertTrue(won.data["weekly_race_results"]["winner"])
        self.assertFalse(won.data["weekly_race_entered"]["entered"])
        self.assertEqual(won.data["weekly_race_results"]["player_place"], 2)
        self.assertEqual(self.balance(client), START + 7000)
        self.assertFalse(client.get("a/enter_weekly_race.php").data["weekly_race_results"]["winner"])
        place = client.get("a/get_weekly_race_player_place.php").data["weekly_race"]
        self.assertEqual(place["place"], 1)
        self.assertLedgerKept()

    def test_a_race_past_its_end_pays_its_places_and_a_new_race_starts(self):
        clients = []
        for udid in ("race-A", "race-B", "race-C"):
            c = Client(self.server, udid=udid)
            c.login()
            entry = c.get("a/enter_weekly_race.php").data
            self.assertTrue(entry["weekly_race_entered"]["entered"])
            clients.append(c)
        a, b, c = clients
        for client, coins in ((a, 500), (b, 900), (c, 100)):
            self.server.control("race", {"wins": {"player_id": client.player_id, "coins": coins}})
        rows = a.get("a/get_weekly_race.php").data["weekly_race"]
        self.assertEqual(rows["player_previous_place"], "", "a new entrant has no previous place")
        self.assertEqual({r["Level_Value"] for r in rows["player_rows"].values()}, {"Chrome 1"},
                         "new players' level, named as the other person lists name it")
        self.server.control("race", {"time_end": rows["time_started"] + 1})  # the week is over
        # Pot 1,000,000 over three places weighted 3:2:1: 500,000, 333,333 and 166,666 (+1 to the first).
        for client, place, prize in ((b, 1, 500001.0), (a, 2, 333333.0), (c, 3, 166666.0)):
            with self.subTest(place=place):
                before = self.balance(client)
                entry = client.get("a/enter_weekly_race.php").data
                self.assertEqual(entry["weekly_race_results"],
                                 {"winner": True, "player_place": place, "coins": prize})
                self.assertTrue(entry["weekly_race_entered"]["entered"], "into the new race")
                self.assertEqual(entry["race_data"]["time_end"] - entry["race_data"]["time_start"], 7 * 86_400_000_000)
                self.assertEqual(self.balance(client), before + prize)
                again = client.get("a/enter_weekly_race.php").data
                self.assertFalse(again["weekly_race_results"]["winner"], "reported once")
                race = client.get("a/get_weekly_race.php").data["weekly_race"]
                self.assertEqual(race["player_previous_place"], str(place))
                notices = [m for m in client.post("a/get_player_inbox_messages.php").data["player_inbox_messages"].values()
                           if m["Subject"] == "Weekly Race"]
                self.assertEqual(len(notices), 1)
        self.assertLedgerKept()

    def test_stopped_race_answers_without_race_data(self):
        client = Client(self.server)
        client.login()
        self.server.control("race", {"running": False})
        answer = client.get("a/enter_weekly_race.php")
        self.assertOk(answer)
        self.assertNotIn("race_data", answer.data)
        self.assertEqual(client.get("a/get_weekly_race.php").meta["status"], "error")

    def test_catalogue_lists_real_bundle_files(self):
        client = Client(self.server)
        client.login()
        bundles = client.get("a/get_game_bundles.php").data["bundles"]
        self.assertIn("client.bundled_resources.dialogs", bundles)
        self.assertIn("client.common_assets", bundles)
        for key, entry in bundles.items():
            with self.subTest(key):
                path = entry["url"].split("/", 3)[3]
                got = self.server.request("GET", path)
                self.assertEqual(got.status, 200)
                raw = got.body.encode("utf-8")
                self.assertEqual(entry["size"], len(raw))
                self.assertEqual(entry["crc"], zlib.crc32(raw) & 0xFFFFFFFF)
        self.assertEqual(self.server.request("GET", "bundles/../state.py").status, 404)


if __name__ == "__main__":
    import unittest
    unittest.main()
