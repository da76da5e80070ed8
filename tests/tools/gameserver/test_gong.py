"""The gong feature (orbellane_ss): the grid bonuses against the hand-made
table of a numbered grid, the split of the free games, each bonus kind's
part, and against the server the award, a free game with a gong and the open
feature of a two-reelset feature."""

import json
import os
import random
import shutil
import tempfile
import unittest

from tests.tools.gameserver.support import ROOT, Client, ServerTestCase

from gameserver import gamedata, reelmath
from gameserver.features import gong

GAME_FILE = os.path.join(ROOT, "tools", "gameserver", "games", "orbellane_ss.json")


def numbered():
    """window[reel][row] of the grid numbered 1 to 15 row by row from the top left."""
    return [[1 + c + 5 * r for r in range(3)] for c in range(5)]


def rows_of(window):
    return [[window[c][r] for c in range(5)] for r in range(3)]


class GridBonuses(unittest.TestCase):
    def test_each_grid_bonus_moves_the_numbered_grid_as_the_table_says(self):
        cases = {
            "shift_right": [[6, 1, 2, 3, 4], [11, 9, 8, 7, 5], [12, 13, 14, 15, 10]],
            "shift_left": [[2, 3, 4, 5, 10], [1, 9, 8, 7, 15], [6, 11, 12, 13, 14]],
            "first_to_last": [[5, 2, 3, 4, 1], [10, 7, 8, 9, 6], [15, 12, 13, 14, 11]],
            "flip_horizontal": [[5, 4, 3, 2, 1], [10, 9, 8, 7, 6], [15, 14, 13, 12, 11]],
            "flip_vertical": [[11, 12, 13, 14, 15], [6, 7, 8, 9, 10], [1, 2, 3, 4, 5]],
        }
        for bonus, expected in cases.items():
            with self.subTest(bonus):
                self.assertEqual(rows_of(gong.transform(numbered(), bonus)), expected)

    def test_the_centre_never_moves_in_a_turn_and_a_turn_there_and_back_is_none(self):
        for bonus in ("shift_right", "shift_left"):
            self.assertEqual(gong.transform(numbered(), bonus)[2][1], 8)
        back = gong.transform(gong.transform(numbered(), "shift_right"), "shift_left")
        self.assertEqual(back, numbered())

    def test_free_games_split_into_the_pick_values(self):
        rng = random.Random(4)
        for total in (10, 15, 20, 7, 2):
            with self.subTest(total):
                parts = gong.split(total, [2, 3, 5], rng)
                self.assertEqual(sum(parts), total)
                self.assertTrue(set(parts) <= {2, 3, 5})
        self.assertIsNone(gong.split(1, [2, 3, 5], None))


class PickOf:
    """A generator stand-in whose weighted draw returns a chosen key."""

    def __init__(self, key, credit=None):
        self.key, self.credit = key, credit

    def choices(self, keys, weights):
        return [self.key]

    def choice(self, seq):
        return self.credit if self.credit is not None else seq[0]


class BonusParts(unittest.TestCase):
    def setUp(self):
        self.game = gamedata.load_game(GAME_FILE)
        self.rs = self.game.feature.reelsets[0]

    def outcome_with(self, gong_row):
        """A drawn landing whose middle reel shows the gong in gong_row (None: nowhere)."""
        strip = self.game.strips[self.rs.reels[2]]
        n = len(strip)
        for stop in range(n):
            column = [strip[(stop + w) % n] for w in range(3)]
            if gong_row is None and "BONUSGONG" not in column or \
                    gong_row is not None and column[gong_row] == "BONUSGONG":
                stops = [0, 0, stop, 0, 0]
                return reelmath.evaluate(self.game, self.rs, stops, 1, False)
        raise AssertionError("no such stop")

    def test_no_gong_on_the_middle_reel_no_bonus(self):
        fields, coins = gong.bonus(PickOf("credits"), self.game, self.rs, self.outcome_with(None), 1)
        self.assertEqual((fields, coins), ({"feature_bonus": None}, 0.0))

    def test_each_bonus_kind_pays_its_credits_or_the_changed_grids_lines(self):
        outcome = self.outcome_with(1)
        for kind in gong.BONUSES:
            with self.subTest(kind):
                fields, coins = gong.bonus(PickOf(kind, credit=3), self.game, self.rs, outcome, 2)
                self.assertEqual(fields["feature_bonus"], kind)
                if kind == "credits":
                    expected = 3 * 2 * len(self.game.paylines)  # three total bets at line bet 2
                else:
                    expected = gong.line_win(self.game, self.rs.paytable, gong.transform(outcome.window, kind), 2)
                self.assertEqual(coins, expected)
                self.assertEqual(float(fields["feature_bonus_win"]), expected)

    def test_the_game_file_puts_the_gong_on_the_middle_reel_of_feature_reelsets_only(self):
        g = self.game
        self.assertTrue(all("BONUSGONG" not in g.strips[sid] for sid in g.base.reels))
        self.assertEqual(len(g.feature.reelsets), 4)
        for rs in g.feature.reelsets:
            self.assertEqual(["BONUSGONG" in g.strips[sid] for sid in rs.reels], [False, False, True, False, False])
            self.assertIs(rs.paytable, g.base.paytable, "one paytable")


class TwoReelsetFeature(ServerTestCase):
    """The game file with every feature on two reelsets, the gong always a credits bonus."""

    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.mkdtemp()
        with open(GAME_FILE) as f:
            d = json.load(f)
        d["feature"]["gong"]["reelsets"] = {"2": 1}
        d["feature"]["gong"]["bonuses"] = {"credits": 1}
        d["feature"]["gong"]["credits"] = [2]
        with open(os.path.join(cls.folder, "orbellane_ss.json"), "w") as f:
            json.dump(d, f)
        cls.server_args = ("--seed", "7", "--games-dir", cls.folder)
        super().setUpClass()
        cls.game = gamedata.load_game(os.path.join(cls.folder, "orbellane_ss.json"))

    @classmethod
    def tearDownClass(cls):
        super().tearDownClass()
        shutil.rmtree(cls.folder, ignore_errors=True)

    def stop_showing(self, sid, wanted, row=1, avoid=("S",)):
        strip = self.game.strips[sid]
        n = len(strip)
        for stop in range(n):
            column = [strip[(stop + w) % n] for w in range(3)]
            if column[row] == wanted and not any(a in column for a in avoid if a != wanted):
                return stop
        raise AssertionError("no stop")

    def test_award_free_game_with_a_gong_and_the_open_feature(self):
        client = Client(self.server)
        client.login()
        g = self.game
        sid = client.post("games/orbellane_ss/game_session.php").data["res"]["game_session_id"]
        trigger = [self.stop_showing(s, "S" if r < 3 else "N") for r, s in enumerate(g.base.reels)]
        rs0, rs1 = g.feature.reelsets[0], g.feature.reelsets[1]
        with_gong = [self.stop_showing(s, "BONUSGONG" if r == 2 else "N", avoid=("S", "BONUSGONG"))
                     for r, s in enumerate(rs0.reels)]
        without = [self.stop_showing(s, "N", avoid=("S", "BONUSGONG")) for s in rs1.reels]
        self.server.control("outcomes", {"game": "orbellane_ss", "stops": [trigger, {"0": with_gong, "1": without}]})
        award = client.post("games/orbellane_ss/spin.php", [("game_session_id", sid), ("line_bet", "1")]).data["res"]
        f = award["feature"]
        self.assertEqual(f["freespins"], 10)
        self.assertEqual(f["spins_left"], "10")
        self.assertEqual(f["nr_reelsets"], "2")
        each = [int(v) for v in f["freespins_each"].split(",")]
        self.assertEqual(sum(each), 10)
        self.assertEqual(sorted(f["start_reels"]), ["0", "1"])
        free = client.post("games/orbellane_ss/feature_spin.php",
                           [("game_session_id", sid), ("line_bet", "1"), ("feature_id", f["feature_id"])])
        res = free.data["res"]
        self.assertEqual(sorted(res), ["0", "1"], "two reelsets spin, the others take no part")
        lines0 = reelmath.evaluate(g, rs0, with_gong, 1, False).win
        self.assertEqual(res["0"]["feature_bonus"], "credits")
        self.assertEqual(res["0"]["feature_bonus_win"], "20")  # two total bets of 10
        self.assertEqual(res["0"]["paytable_win"], lines0 + 20)
        self.assertIsNone(res["1"]["feature_bonus"])
        self.assertNotIn("feature_bonus_win", res["1"])
        self.assertEqual(res["0"]["feature"]["spins_left"], "9")
        opened = client.post("games/orbellane_ss/game_session.php").data["res"]["unfinished_feature"]
        self.assertEqual((opened["freespins"], opened["freespins_each"], opened["nr_reelsets"]),
                         ("10", f["freespins_each"], "2"))
        self.assertEqual(sorted(opened["start_stops"]), ["0", "1"])
        counters = {k: float(v) for k, v in opened["reelset_win_counters"].items()}
        self.assertEqual(counters, {"0": res["0"]["paytable_win"], "1": res["1"]["paytable_win"]})
        self.assertAlmostEqual(float(opened["paytable_and_feature_win"]),
                               award["paytable_win"] + sum(counters.values()))


class DefaultSeed(ServerTestCase):
    """What the runner's default run of 200 spins meets (the runner starts the server with seed 1)."""

    server_args = ("--seed", "1")

    def test_the_default_seeds_200_spins_hold_a_multi_reelset_feature_and_a_gong_bonus(self):
        client = Client(self.server)
        client.login()
        sid = client.post("games/orbellane_ss/game_session.php").data["res"]["game_session_id"]
        layouts, bonuses, spins = [], [], 0
        feature = None
        open_win = None  # a paid spin names the win the last one left open, as the client does
        while spins < 200:
            spins += 1
            if feature is None:
                finish = [("finish_previous_spin_gamble", open_win)] if open_win else []
                res = client.post("games/orbellane_ss/spin.php",
                                  [("game_session_id", sid)] + finish + [("line_bet", "1")]).data["res"]
                open_win = (res.get("unfinished_gamble") or {}).get("spin_id")
                if "feature" in res:
                    feature = res["feature"]
                    layouts.append(int(feature["nr_reelsets"]))
                continue
            res = client.post("games/orbellane_ss/feature_spin.php",
                              [("game_session_id", sid), ("line_bet", "1"), ("feature_id", feature["feature_id"])]).data["res"]
            bonuses += [part["feature_bonus"] for part in res.values() if part.get("feature_bonus")]
            if res["0"]["feature"]["spins_left"] == "0":
                feature = None
        self.assertTrue(any(n > 1 for n in layouts), layouts)
        self.assertTrue(bonuses)


if __name__ == "__main__":
    unittest.main()
