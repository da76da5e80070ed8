"""The server judges what it is sent: each breach of the protocol or of the
game's rules is refused with a status that is not "ok" and a reason naming
the rule, and the refused call changes nothing (the ledger moves no coin,
an open win stays open). Also the one pay rule every game file is held to,
and the ledger's consistency as a check of its own."""

import unittest

from tests.tools.gameserver.support import Client, ServerTestCase
from tests.tools.gameserver.test_games import GameCase, symbol_stop, tiny_game

from gameserver import gamedata, ledger, reelmath
from gameserver.state import Player


class GameCalls(GameCase):
    def winning(self, sid):
        """A paid spin whose win stays open to the gamble; its spin id."""
        g = self.games["testslot"]
        stops = [symbol_stop(g.strips[r], "A" if i < 3 else "F", 1) for i, r in enumerate(g.base.reels)]
        self.script("testslot", [stops])
        res = self.spin(sid).data["res"]
        self.assertIn("unfinished_gamble", res)
        return res["spin_id"]

    def refused(self, answer, reason):
        self.assertEqual(answer.status, 200, answer.body)
        self.assertNotEqual(answer.meta["status"], "ok", answer.body)
        self.assertEqual(answer.meta["status_reason"], reason)

    def test_a_paid_spin_must_name_the_win_still_open(self):
        sid = self.session()["game_session_id"]
        spin_id = self.winning(sid)
        entries = self.ledger()["count"]
        cases = [  # (name, finish field, reason)
            ("omitted", None, "fields of spin.php must be game_session_id, finish_previous_spin_gamble, line_bet "
                              "in this order, got game_session_id, line_bet"),
            ("a wrong spin id", "12345", "finish_previous_spin_gamble must name the spin of the open win, " + spin_id),
        ]
        for name, finish, reason in cases:
            with self.subTest(name):
                self.refused(self.spin(sid, finish=finish), reason)
        self.assertEqual(self.ledger()["count"], entries, "nothing refused moved coins")
        self.assertEqual(self.session()["unfinished_gamble"]["spin_id"], spin_id, "the win is still open")

    def test_a_settled_win_may_still_be_named_once_but_no_other(self):
        sid = self.session()["game_session_id"]
        spin_id = self.winning(sid)
        self.assertOk(self.client.post("games/testslot/spin_gamble_finish.php",
                                       [("game_session_id", sid), ("spin_id", spin_id)]))
        self.refused(self.spin(sid, finish="999"), "finish_previous_spin_gamble names no win of this game")
        self.assertOk(self.spin(sid, finish=spin_id))

    def test_each_call_takes_its_own_fields_once_in_their_order(self):
        res = self.session()
        sid = res["game_session_id"]
        cases = [  # (name, path, fields, expected order)
            ("spin fields swapped", "spin.php", [("line_bet", "1"), ("game_session_id", sid)],
             "game_session_id, line_bet", "line_bet, game_session_id"),
            ("spin line bet twice", "spin.php", [("game_session_id", sid), ("line_bet", "1"), ("line_bet", "1")],
             "game_session_id, line_bet", "game_session_id, line_bet, line_bet"),
            ("feature spin without line bet", "feature_spin.php", [("game_session_id", sid), ("feature_id", "1")],
             "game_session_id, line_bet, feature_id", "game_session_id, feature_id"),
            ("feature spin finishing a gamble", "feature_spin.php",
             [("game_session_id", sid), ("finish_previous_spin_gamble", "1"), ("line_bet", "1"),
              ("feature_id", "1")],
             "game_session_id, line_bet, feature_id",
             "game_session_id, finish_previous_spin_gamble, line_bet, feature_id"),
            ("gamble fields out of order", "spin_gamble.php",
             [("game_session_id", sid), ("bet", "1.00"), ("spin_id", "1"), ("choice", "R"), ("type", "colours")],
             "game_session_id, spin_id, bet, choice, type", "game_session_id, bet, spin_id, choice, type"),
            ("settlement with an extra field", "spin_gamble_finish.php",
             [("game_session_id", sid), ("spin_id", "1"), ("bet", "1.00")],
             "game_session_id, spin_id", "game_session_id, spin_id, bet"),
            ("awards without the session", "get_awards.php", [("game_session_id", sid), ("x", "1")],
             "game_session_id", "game_session_id, x"),
        ]
        self.script("testslot", [self.trigger_stops("testslot")])
        feature = self.spin(sid).data["res"]["feature"]
        for name, path, fields, expected, got in cases:
            with self.subTest(name):
                if path == "feature_spin.php":
                    fields = [(k, feature["feature_id"] if k == "feature_id" else v) for k, v in fields]
                answer = self.client.post("games/testslot/" + path, fields)
                self.refused(answer, "fields of %s must be %s in this order, got %s" % (path, expected, got))
        self.assertEqual(self.session()["unfinished_feature"]["spins_left"], feature["spins_left"])

    def test_amounts_are_written_as_the_client_writes_them(self):
        sid = self.session()["game_session_id"]
        ladder = "1, 2, 5, 10, 25, 50, 100"
        for text in ("1.0", "01", "1.000", " 1"):
            with self.subTest(line_bet=text):
                self.refused(self.spin(sid, text),
                             "line bet %r must be one of %s, written as the shortest decimal" % (text, ladder))
        spin_id = self.winning(sid)
        win = self.session()["unfinished_gamble"]["gamble_balance"]
        sid = self.session()["game_session_id"]
        for text in ("%d" % win, "%.1f" % win, "%.3f" % win, "0%.2f" % win):
            with self.subTest(stake=text):
                answer = self.client.post("games/testslot/spin_gamble.php",
                                          [("game_session_id", sid), ("spin_id", spin_id), ("bet", text),
                                           ("choice", "R"), ("type", "colours")])
                self.refused(answer, "gamble bet %r must be written with exactly two decimals (###0.00)" % text)

    def test_a_total_bet_above_the_levels_maximum_is_refused(self):
        sid = self.session()["game_session_id"]
        entries = self.ledger()["count"]
        self.refused(self.spin(sid, "25"), "total bet 250 above the level's maximum bet of 100")
        self.assertEqual(self.ledger()["count"], entries)
        self.assertOk(self.spin(sid, "10"))

    def test_a_strip_is_asked_once_per_fetch(self):
        self.refused(self.client.post("a/get_reels.php", [("reels", "101,102,101")]),
                     "strip ids must each be asked once: 101 repeated")

    def test_a_locked_or_unavailable_game_starts_no_session(self):
        cases = [("locked", {"min_level": 3}, "game locked until level 3"),
                 ("not available", {"available": False}, "game not available"),
                 ("disabled", {"enabled": False}, "game not available")]
        for name, change, reason in cases:
            with self.subTest(name):
                self.server.control("game", dict(change, game="testslot"))
                self.refused(self.client.post("games/testslot/game_session.php"), reason)
                self.server.control("game", {"game": "testslot", "min_level": 1, "available": True, "enabled": True})
        self.session()


class Services(ServerTestCase):
    def setUp(self):
        super().setUp()
        self.a, self.b = Client(self.server, "device-A"), Client(self.server, "device-B")
        self.a.login()
        self.b.login()

    def ledger_count(self, client):
        return self.server.control("ledger?player_id=" + client.player_id, method="GET")["ledger"]["count"]

    def refused(self, answer, reason):
        self.assertNotEqual(answer.meta["status"], "ok", answer.body)
        self.assertEqual(answer.meta["status_reason"], reason)

    def test_gifts_and_deletions_must_name_what_exists(self):
        cases = [("a/send_player_gifts.php", [("player_ids", self.b.player_id + ",9999")],
                  "unknown gift recipient 9999"),
                 ("a/send_player_gifts.php", [("player_ids", self.a.player_id)], "a player cannot gift themselves"),
                 ("a/send_player_gifts.php", [("player_ids", "")], "no gift recipients named"),
                 ("a/get_player_inbox_messages.php", [("player_inbox_messages_read", "404")],
                  "no inbox message 404 to delete")]
        for path, fields, reason in cases:
            with self.subTest(path=path, fields=fields):
                self.refused(self.a.post(path, fields), reason)
        self.assertEqual(self.b.post("a/get_player_inbox_messages.php").data["player_inbox_messages"], {},
                         "a refused gift list sends nothing")

    def test_player_info_needs_the_player_asked_for(self):
        self.refused(self.a.post("a/get_player_info.php", [("player_id", "")]), "player_id missing")
        self.refused(self.a.post("a/get_player_info.php"), "player_id missing")

    def test_claims_wait_and_campaigns_must_exist(self):
        for path, fields in (("a/claim_player_incremental_bonus.php", []), ("a/claim_mini_bonus.php",
                                                                            [("game", "cards")])):
            with self.subTest(path):
                self.assertOk(self.a.post(path, fields))
                entries = self.ledger_count(self.a)
                self.refused(self.a.post(path, fields), "bonus not ready")
                self.assertEqual(self.ledger_count(self.a), entries)
        self.refused(self.a.post("a/claim_campaign_bonus.php", [("campaign", "made-up"), ("bundle_name", "b")]),
                     "unknown campaign")
        self.server.control("bonus", {"campaign": "made-up"})
        self.assertOk(self.a.post("a/claim_campaign_bonus.php", [("campaign", "made-up"), ("bundle_name", "b")]))

    def test_wins_accrue_to_the_profile_the_leaderboard_and_the_race(self):
        self.assertTrue(self.a.post("a/enter_weekly_race.php").data["weekly_race_entered"]["entered"])
        session = self.a.post("games/testslot/game_session.php").data["res"]
        game = gamedata.load_game(gamedata.GAMES_DIR + "/testslot.json")
        stops = [symbol_stop(game.strips[r], "A" if i < 3 else "F", 1) for i, r in enumerate(game.base.reels)]
        self.server.control("outcomes", {"game": "testslot", "stops": [stops]})
        won = self.a.post("games/testslot/spin.php", [("game_session_id", session["game_session_id"]),
                                                      ("line_bet", "1")]).data["res"]
        win = won["paytable_win"]
        self.assertGreater(win, 0)
        # The win is credited by the settlement (or the next paid spin).
        self.assertOk(self.a.post("games/testslot/spin_gamble_finish.php",
                                  [("game_session_id", session["game_session_id"]), ("spin_id", won["spin_id"])]))
        info = self.b.post("a/get_player_info.php", [("player_id", self.a.player_id)]).data["player_info"]
        self.assertEqual(info["Total_Wins"], win)
        board = self.b.post("a/get_totalwins_leaderboard.php").data["leaderboard"]
        self.assertEqual(float(board[self.a.player_id]["Total_Wins"]), win)
        race = self.a.post("a/get_weekly_race.php").data["weekly_race"]
        self.assertEqual(float(race["player_total_wins"]), win)
        self.assertEqual(race["player_rows"]["1"]["Player_ID"], self.a.player_id)


class PayRule(unittest.TestCase):
    """The client's rule: a pay for 1 to reel-count cells, a short list
    repeating its last pay, nothing past the reel count."""

    def test_pays_are_looked_up_as_the_client_looks_them_up(self):
        cases = [([0, 0, 5], 3, 5, 5), ([0, 0, 5], 5, 5, 5), ([0, 0, 5, 20, 100], 4, 5, 20),
                 ([0, 0, 5, 20, 100], 6, 5, 0), ([0, 2], 1, 5, 0), ([], 3, 5, 0), ([7], 0, 5, 0)]
        for pays, count, cells, pay in cases:
            with self.subTest(pays=pays, count=count):
                self.assertEqual(reelmath.pay_for(pays, count, cells), pay)

    def test_a_short_line_list_repeats_and_a_scatter_past_the_reels_pays_nothing(self):
        cells = ["W", "S", "K", "Q", "J"]
        game = tiny_game([cells] * 5, rows=1)
        game.base.paytable["K"] = [0, 0, 10]  # a list shorter than the run
        o = reelmath.evaluate(game, game.base, [2, 2, 2, 2, 2], 1)
        self.assertEqual([(w.symbol, w.count, w.coins) for w in o.lines], [("K", 5, 10)])
        # Six scatters on five reels of two rows: past the reel count.
        strips = [["S", "S", "K", "Q"]] * 3 + [["K", "Q"], ["J", "K"]]
        game = tiny_game(strips, rows=2, feature=False)
        three = reelmath.evaluate(game, game.base, [1, 1, 1, 0, 0], 1)
        six = reelmath.evaluate(game, game.base, [0, 0, 0, 0, 0], 1)
        self.assertEqual(sum(s.coins for s in six.scatters), 0)
        self.assertEqual(sum(s.coins for s in three.scatters), 2 * 1 * 1)  # S3 pays 2 total bets of 1

    def test_a_game_file_may_not_list_pays_past_its_reels(self):
        with self.assertRaisesRegex(gamedata.GameDataError, "lists pays past 5 cells"):
            d = {"key": "long", "scene": "Long", "rows": 1, "symbols": [{"name": "K"}], "line_bets": [1],
                 "paylines": [[0] * 5], "strips": {"1": "K"}, "paytables": {"p": {"K": [0, 0, 1, 2, 3, 4]}},
                 "base": {"reels": ["1"] * 5, "paytable": "p"}}
            gamedata.GameDef(d, "long")


class LedgerCheck(unittest.TestCase):
    def test_the_entries_must_add_up_to_the_balance_whatever_wrote_it(self):
        p = Player("1", "k", 100)
        ledger.post(p, "bet", -10)
        ledger.post(p, "win", 25.5)
        self.assertTrue(ledger.view(p)["consistent"])
        self.assertEqual(ledger.total(p), 115.5)
        p.balance += 5  # a change that went around the ledger
        self.assertFalse(ledger.view(p)["consistent"])
        q = Player("2", "k2", 0)
        self.assertEqual(ledger.check_all([p, q])["consistent"], False)
        self.assertEqual([v["consistent"] for v in ledger.check_all([p, q])["players"]], [False, True])

    def test_a_view_lists_the_last_entries_and_counts_every_one(self):
        p = Player("1", "k", 0)
        for _ in range(ledger.SHOWN):
            ledger.post(p, "bet", -1)
            ledger.post(p, "win", 2)
        v = ledger.view(p)
        self.assertEqual(len(v["entries"]), ledger.SHOWN)
        self.assertEqual((v["count"], v["kinds"]), (2 * ledger.SHOWN, {"bet": ledger.SHOWN, "win": ledger.SHOWN}))
        self.assertTrue(v["consistent"])


if __name__ == "__main__":
    unittest.main()
