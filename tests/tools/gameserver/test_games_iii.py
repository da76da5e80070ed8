"""The feature kinds of five games against the live server, each from its
trigger: the line patterns (a choice once, before the first free game, its
own grant, sticky wilds that stay and are paid in place), the lamps (a
multiplier of 1 to 6 that multiplies the free wins, no choice), the
monkeys (a grant of the list, masks over every reel, cells of monkey reels
only), the dragons (a mask per reel, fire reels on their all-wild strips)
and the prisms (three values adding up to the grant, the multiplier each
free win is paid with announced before it, a text in the open feature)."""

import json
import os
import unittest

from tests.tools.gameserver.support import ROOT, Client, ServerTestCase

from gameserver import gamedata, reelmath

GAMES = os.path.join(ROOT, "tools", "gameserver", "games")


class Kinds(ServerTestCase):
    server_args = ("--seed", "5")

    def open(self, key):
        client = Client(self.server)
        client.login()
        sid = client.post("games/%s/game_session.php" % key).data["res"]["game_session_id"]
        path = os.path.join(GAMES, key + ".json")
        game = gamedata.load_game(path)
        with open(path) as text:
            trigger = json.load(text)["trigger_stops"]
        self.server.control("outcomes", {"game": key, "stops": [trigger]})
        award = client.post("games/%s/spin.php" % key, [("game_session_id", sid), ("line_bet", "1")]).data["res"]
        self.assertIn("feature", award, key)
        return client, sid, game, award["feature"]

    def free(self, client, key, sid, f):
        answer = client.post("games/%s/feature_spin.php" % key,
                             [("game_session_id", sid), ("line_bet", "1"), ("feature_id", f["feature_id"])])
        return answer

    def session(self, client, key):
        """(the new session id, the open feature it brings back)."""
        res = client.post("games/%s/game_session.php" % key).data["res"]
        return res["game_session_id"], res.get("unfinished_feature")

    def test_a_pattern_is_chosen_once_before_the_first_free_game_and_its_wilds_stay(self):
        client, sid, game, f = self.open("fiddlewort")
        refused = self.free(client, "fiddlewort", sid, f)
        self.assertNotEqual(refused.meta.get("status"), "ok", "no free game before the choice")
        def choose(name):
            return client.post("games/fiddlewort/feature_choose.php",
                               [("game_session_id", sid), ("feature_id", f["feature_id"]), ("feature_type", name)])
        self.assertNotEqual(choose("diagonal").meta.get("status"), "ok")
        taken = choose("lucky_v")
        self.assertEqual(taken.data["spins_left"], "16")
        self.assertEqual(choose("top_row").data["spins_left"], "14", "chosen again before the first free game")
        locked = []
        for spin in range(14):
            res = self.free(client, "fiddlewort", sid, f).data["res"]
            cells = [(s["0"], s["1"]) for s in res["wild_subs"].values()]
            self.assertEqual(cells[:len(locked)], locked, "a wild stays where it landed")
            locked = cells
            if spin == 0:
                self.assertNotEqual(choose("middle_row").meta.get("status"), "ok", "the free games have begun")
                sid, opened = self.session(client, "fiddlewort")
                self.assertEqual(opened["feature_type"], "top_row")
                self.assertEqual(len(opened["wild_subs"]), len(locked))
        self.assertTrue(locked, "the seed locks wilds")
        # The last free game is paid with every locked wild in its cell.
        rs = game.feature.reelsets[0]
        stops = [int(v) for v in res["stop_stops"].split(",")]
        window = [list(c) for c in reelmath.make_window(game, rs, stops)]
        for reel, row in locked:
            window[reel][row] = "W"
        paid = reelmath.evaluate_window(game, rs, stops, window, 1, False).win
        self.assertAlmostEqual(float(res["paytable_win"]), paid)

    def test_the_lamps_multiply_the_free_wins_and_take_no_choice(self):
        client, sid, game, f = self.open("zephyrlamp")
        m = int(f["multiplier"])
        self.assertIn(m, range(1, 7))
        self.assertNotEqual(client.post("games/zephyrlamp/feature_choose.php",
                                        [("game_session_id", sid), ("feature_id", f["feature_id"]),
                                         ("feature_type", "x")]).meta.get("status"), "ok")
        rs = game.feature.reelsets[0]
        for _ in range(int(f["spins_left"])):
            res = self.free(client, "zephyrlamp", sid, f).data["res"]
            stops = [int(s) for s in res["stop_stops"].split(",")]
            plain = reelmath.evaluate(game, rs, stops, 1, False).win
            self.assertAlmostEqual(float(res["paytable_win"]), plain * m)
            if res["feature"]["spins_left"] == "0":
                break

    def test_monkeys_mask_every_reel_and_turn_cells_of_monkey_reels_only(self):
        client, sid, game, f = self.open("jinglebark_2_ss")
        self.assertIn(int(f["spins_left"]), game.feature.raw["monkeys"]["free_games"])
        monkeys = 0
        for _ in range(int(f["spins_left"])):
            res = self.free(client, "jinglebark_2_ss", sid, f).data["res"]
            mask = res["monkey_mask"]
            self.assertEqual(sorted(mask), [str(r) for r in range(game.reels)])
            monkeys += sum(mask.values())
            for sub in res["feature_subs"].values():
                self.assertEqual(mask[str(sub["0"])], 1)
                self.assertEqual(sub["2"], game.names[0])
            if res["feature"]["spins_left"] == "0":
                break
        self.assertGreater(monkeys, 0)

    def test_dragon_fire_reels_land_on_their_all_wild_strips(self):
        fired = 0
        for _ in range(3):  # features until one has fire
            client, sid, game, f = self.open("emberwing")
            wild = game.feature.raw["dragons"]["wild_strips"]
            while True:
                res = self.free(client, "emberwing", sid, f).data["res"]
                mask = res["wild_mask"].split(",")
                strips = res["stop_reels"].split(",")
                self.assertEqual(len(mask), game.reels)
                for reel, flag in enumerate(mask):
                    self.assertEqual(strips[reel] == wild[reel], flag == "1")
                fired += mask.count("1")
                if res["feature"]["spins_left"] == "0":
                    break
            if fired:
                break
        self.assertGreater(fired, 0)

    def test_the_prisms_add_up_to_the_grant_and_each_free_win_takes_the_multiplier_announced_before_it(self):
        client, sid, game, f = self.open("lanternfall")
        each = [int(v) for v in f["freespins_each"].split(",")]
        self.assertEqual(len(each), 3)
        self.assertTrue(all(1 <= v <= 12 for v in each))
        self.assertEqual(sum(each), int(f["spins_left"]))
        announced = f["next_multiplier"]
        self.assertIsInstance(announced, int)
        rs = game.feature.reelsets[0]
        for spin in range(4):
            res = self.free(client, "lanternfall", sid, f).data["res"]
            stops = [int(s) for s in res["stop_stops"].split(",")]
            plain = reelmath.evaluate(game, rs, stops, 1, False).win
            self.assertAlmostEqual(float(res["paytable_win"]), plain * announced)
            announced = res["feature"]["next_multiplier"]
            self.assertIn(announced, range(1, 9))
        _, opened = self.session(client, "lanternfall")
        self.assertEqual(opened["next_multiplier"], str(announced), "a text in the open feature")
        self.assertEqual(opened["freespins_each"], f["freespins_each"])


if __name__ == "__main__":
    unittest.main()
