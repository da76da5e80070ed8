"""The bottle-pick game's free games (feature kind "bottles"): cells turned
into the wild before a free game is paid, worked out by hand on a one-row
game; the answers' "feature_subs" and "stop_reels"; the wins of the
substituted window through the ledger; the open feature's last
substitutions at a session start; and the game files the kind refuses."""

import os
import random
import unittest

from tests.tools.gameserver.support import ROOT, Client, ServerTestCase
from tests.tools.gameserver.test_games import symbol_stop, tiny_game

from gameserver import gamedata, reelmath
from gameserver.features import bottles

GAMES = os.path.join(ROOT, "tools", "gameserver", "games")


def bottle_game(cells_per_reel, **feature):
    g = tiny_game(cells_per_reel)
    d = {"key": "tiny", "scene": "Tiny", "rows": 1,
         "symbols": g.symbols, "line_bets": [1, 2], "paylines": [[0] * len(cells_per_reel)],
         "strips": {str(i + 1): ",".join(c) for i, c in enumerate(cells_per_reel)},
         "paytables": {"p": {"W": [0, 0, 50, 200, 1000], "K": [0, 0, 10, 40, 150], "Q": [0, 0, 5, 20, 80],
                             "J": [0, 1, 2, 3, 4], "S": [0, 0, 2, 10, 50]}},
         "base": {"reels": [str(i + 1) for i in range(len(cells_per_reel))], "paytable": "p"},
         "feature": dict({"kind": "bottles", "symbol": "S", "free_games": [0, 0, 10, 15, 20],
                          "reelsets": [{"reels": [str(i + 1) for i in range(len(cells_per_reel))],
                                        "paytable": "p"}]}, **feature)}
    return gamedata.GameDef(d, "tiny")


class Substitution(unittest.TestCase):
    CELLS = ["W", "S", "K", "Q", "J"]  # one row: stop k shows cell k

    def test_the_substituted_window_pays_worked_out_by_hand(self):
        game = bottle_game([self.CELLS] * 5)
        rs = game.feature.reelsets[0]
        stops = [self.CELLS.index(s) for s in "KQQJJ"]
        cases = [  # (cells turned into the wild, coins at line bet 1, the line's cells)
            ([], 0, "K,Q,Q,J,J"),            # K once, then Q: nothing
            ([[1, 0], [2, 0]], 10, "K,W,W,J,J"),   # K W W: three K
            ([[0, 0], [1, 0], [2, 0]], 4, "W,W,W,J,J"),   # the wilds join the J: J5
            ([[3, 0], [4, 0]], 0, "K,Q,Q,W,W"),   # the run ends at the first Q
        ]
        for cells, coins, line in cases:
            with self.subTest(cells=cells):
                f = {"scripted_subs": cells}
                window, members = bottles.KIND.window(random.Random(1), game, f, 0, rs,
                                                      reelmath.make_window(game, rs, stops))
                outcome = reelmath.evaluate_window(game, rs, stops, window, 1)
                self.assertEqual(f["feature_subs"], members["feature_subs"], "the open feature keeps them")
                self.assertEqual(outcome.win, coins)
                self.assertEqual(outcome.stops, stops, "the stops stay the server's")
                subs = members["feature_subs"]
                self.assertEqual([(v["0"], v["1"], v["2"]) for v in subs.values()],
                                 [(r, w, "W") for r, w in cells])
                block = reelmath.matches_block(game, outcome)
                if coins:
                    self.assertEqual(block["paylines"]["line1"]["symbols"], line)

    def test_drawn_cells_are_distinct_inside_the_window_and_at_most_max_subs(self):
        game = bottle_game([self.CELLS] * 5, bottles={"max_subs": 3})
        rng = random.Random(5)
        counts = set()
        for _ in range(400):
            cells = bottles.draw_cells(rng, game)
            counts.add(len(cells))
            self.assertEqual(len(set(cells)), len(cells))
            self.assertEqual(cells, sorted(cells), "reel by reel, top row first")
            self.assertTrue(all(0 <= r < 5 and w == 0 for r, w in cells))
        self.assertEqual(counts, {0, 1, 2, 3})

    def test_game_files_the_kind_refuses(self):
        cases = [
            ({"kind": "jars"}, "feature.kind 'jars' names no module"),
            ({"bottles": {"wild": "K"}}, "bottles.wild must be a wildcard"),
            ({"bottles": {"max_subs": 6}}, "max_subs"),
            ({"bottles": {"max_subs": True}}, "max_subs"),
            ({"bottles": []}, "feature.bottles is an object"),
            ({"multi": True, "reelsets": [{"reels": ["1", "2", "3", "4", "5"], "paytable": "p"}] * 2},
             "plays one reelset"),
        ]
        for feature, reason in cases:
            with self.subTest(feature=feature):
                with self.assertRaisesRegex(gamedata.GameDataError, reason):
                    bottle_game([self.CELLS] * 5, **feature)
        cells = [["x"]] + [[0, 0]]
        self.assertIsNotNone(bottles.check_cells(bottle_game([self.CELLS] * 5), cells))
        self.assertIsNotNone(bottles.check_cells(bottle_game([self.CELLS] * 5), [[0, 0], [0, 0]]))
        self.assertIsNotNone(bottles.check_cells(bottle_game([self.CELLS] * 5), [[5, 0]]))
        self.assertIsNone(bottles.check_cells(bottle_game([self.CELLS] * 5), [[4, 0], [0, 0]]))


class Nightmarrow(ServerTestCase):
    server_args = ("--seed", "11")

    def setUp(self):
        super().setUp()
        self.client = Client(self.server)
        self.client.login()
        self.game = gamedata.load_game(os.path.join(GAMES, "nightmarrow.json"))

    def post(self, path, fields=()):
        answer = self.client.post("games/nightmarrow/" + path, list(fields))
        self.assertOk(answer)
        return answer

    def session(self):
        return self.post("game_session.php").data["res"]

    def stops(self, reelset, symbol, scatter_reels=()):
        return [symbol_stop(self.game.strips[sid], "S" if r in scatter_reels else symbol, 1)
                for r, sid in enumerate(reelset.reels)]

    def balance(self, answer):
        return float(answer.meta["stats"]["Balance_Coins"])

    def test_a_feature_pays_each_free_game_on_its_substituted_window_and_keeps_its_last_subs(self):
        base, free = self.game.base, self.game.feature.reelsets[0]
        subs = [[2, 1], [3, 1], [4, 1]]
        self.server.control("outcomes", {"game": "nightmarrow", "stops": [self.stops(base, "N", (0, 1, 2))] + [
            {"0": self.stops(free, "N"), "subs": subs if i % 2 == 0 else []} for i in range(10)]})
        sid = self.session()["game_session_id"]
        start = self.balance(self.client.post("a/tick.php"))
        trigger = self.post("spin.php", [("game_session_id", sid), ("line_bet", "1")]).data["res"]
        feature = trigger["feature"]
        self.assertEqual((feature["spins_done"], feature["spins_left"]), ("0", "10"))
        self.assertNotIn("feature_subs", trigger, "the trigger places nothing")
        resumed = self.session()
        sid = resumed["game_session_id"]
        self.assertNotIn("feature_subs", resumed["unfinished_feature"], "no free game played yet")
        paid = trigger["paytable_win"]
        for n in range(1, 11):
            with self.subTest(free_game=n):
                answer = self.post("feature_spin.php", [("game_session_id", sid), ("line_bet", "1"),
                                                        ("feature_id", feature["feature_id"])])
                res = answer.data["res"]
                self.assertEqual(res["stop_reels"], ",".join(free.reels))
                cells = subs if (n - 1) % 2 == 0 else []
                self.assertEqual(sorted((v["0"], v["1"]) for v in res["feature_subs"].values()),
                                 [tuple(c) for c in cells])
                self.assertTrue(all(v["2"] == "W" for v in res["feature_subs"].values()))
                stops = [int(s) for s in res["stop_stops"].split(",")]
                window = reelmath.make_window(self.game, free, stops)
                self.assertEqual([window[r][1] for r in range(5)], ["N"] * 5, "the scripted stops, unsubstituted")
                for r, w in cells:
                    window[r][w] = "W"
                expected = reelmath.evaluate_window(self.game, free, stops, window, 1).win
                self.assertEqual(res["paytable_win"], expected)
                paid += res["paytable_win"]
                if n == 3:
                    open_feature = self.session()
                    sid = open_feature["game_session_id"]
                    self.assertEqual(open_feature["unfinished_feature"]["feature_subs"], res["feature_subs"],
                                     "the open feature keeps its last substitutions")
        self.assertEqual(res["feature"]["spins_left"], "0")
        self.assertNotIn("unfinished_feature", self.session())
        after = self.balance(self.client.post("a/tick.php"))
        awards = self.server.control("ledger", method="GET")["ledger"]
        self.assertTrue(awards["consistent"])
        award_coins = sum(e["amount"] for e in awards["entries"] if e["kind"] == "award")
        self.assertAlmostEqual(after, start - 10 + paid + award_coins)

    def test_scripted_subs_that_do_not_fit_are_refused(self):
        base, free = self.game.base, self.game.feature.reelsets[0]
        self.server.control("outcomes", {"game": "nightmarrow", "stops": [
            self.stops(base, "N", (0, 1, 2)), {"0": self.stops(free, "N"), "subs": [[5, 0]]}]})
        sid = self.session()["game_session_id"]
        fid = self.post("spin.php", [("game_session_id", sid), ("line_bet", "1")]).data["res"]["feature"]["feature_id"]
        answer = self.client.post("games/nightmarrow/feature_spin.php",
                                  [("game_session_id", sid), ("line_bet", "1"), ("feature_id", fid)])
        self.assertIn("scripted subs do not fit", answer.meta["status_reason"])

    def test_drawn_free_games_turn_up_to_three_cells_into_the_wild(self):
        sid = self.session()["game_session_id"]
        free_games = seen = 0
        open_win = None
        for _ in range(200):
            # As the client does, a paid spin names the win the last answer left open to the gamble.
            finish = [("finish_previous_spin_gamble", open_win)] if open_win else []
            res = self.post("spin.php", [("game_session_id", sid)] + finish + [("line_bet", "1")]).data["res"]
            f = res.get("feature")
            while f and int(f["spins_left"]) > 0:
                res = self.post("feature_spin.php", [("game_session_id", sid), ("line_bet", "1"),
                                                     ("feature_id", f["feature_id"])]).data["res"]
                f = res["feature"]
                free_games += 1
                cells = [(v["0"], v["1"]) for v in res["feature_subs"].values()]
                self.assertLessEqual(len(cells), 3)
                self.assertTrue(all(0 <= r < 5 and 0 <= w < 3 for r, w in cells))
                seen += len(cells)
            open_win = (res.get("unfinished_gamble") or {}).get("spin_id")
        self.assertGreater(free_games, 0, "200 paid spins hold a feature")
        self.assertGreater(seen, 0)
        self.assertTrue(self.server.control("ledger", method="GET")["ledger"]["consistent"])


if __name__ == "__main__":
    unittest.main()
