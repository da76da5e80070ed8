"""The feature kinds of Shellroll, Hollyrime, Glimmerpaws, SavannorDeluxe,
Ironcask and Propwind against an independent reading of their game files:
what each trigger grants and carries, what each free game pays and adds,
and what an open feature carries at session start."""

import random
import unittest

from tests.tools.gameserver.support import Client, ServerTestCase
from tests.tools.gameserver.test_features import game_files

from gameserver import reelmath


class KindTestCase(ServerTestCase):
    server_args = ("--seed", "13")

    def setUp(self):
        super().setUp()
        self.client = Client(self.server)
        self.client.login()
        self.games = game_files()

    def ledger(self):
        return self.server.control("ledger", method="GET")["ledger"]

    def start_feature(self, key):
        self.server.control("outcomes", {"game": key, "stops": [self.games[key].trigger_stops]})
        sid = self.client.post("games/%s/game_session.php" % key).data["res"]["game_session_id"]
        answer = self.client.post("games/%s/spin.php" % key, [("game_session_id", sid), ("line_bet", "1")])
        self.assertOk(answer)
        return sid, answer.data["res"]

    def free_spin(self, key, sid, feature):
        answer = self.client.post("games/%s/feature_spin.php" % key,
                                  [("game_session_id", sid), ("line_bet", "1"), ("feature_id", feature["feature_id"])])
        self.assertOk(answer)
        return answer.data["res"]

    def window(self, game, res):
        stops = [int(s) for s in res["stop_stops"].split(",")]
        rs = game.feature.reelsets[0]
        return stops, reelmath.make_window(game, rs, stops)

    def paid(self, game, stops, window):
        return reelmath.evaluate_window(game, game.feature.reelsets[0], stops, window, 1).win

    def session_feature(self, key):
        """A new session (the one to go on with) and the open feature it reports."""
        res = self.client.post("games/%s/game_session.php" % key).data["res"]
        return res["game_session_id"], res.get("unfinished_feature")


class Shellroll(KindTestCase):
    def test_the_chests_add_up_to_the_grant_and_each_free_game_pays_its_multiplier_and_coins(self):
        game = self.games["shellroll_ss"]
        coin = game.feature.raw["treasure"]["coin"]
        self.assertEqual(game.names.index(coin), 13)
        for sid in game.base.reels:
            self.assertNotIn(coin, game.strips[sid], "the coin stands on the free strips only")
        sid, trigger = self.start_feature("shellroll_ss")
        f = trigger["feature"]
        each = [int(v) for v in f["freespins_each"].split(",")]
        self.assertEqual(len(each), 3)
        self.assertEqual(sum(each), int(f["spins_left"]))
        multiplier = int(f["next_multiplier"])
        coins = 0
        before = self.ledger()["balance"]
        paid_total = 0
        while int(f["spins_left"]) > 0:
            res = self.free_spin("shellroll_ss", sid, f)
            self.assertIn(multiplier, range(1, 7))
            stops, window = self.window(game, res)
            cells = [(r, w) for r in range(5) for w in range(3) if window[r][w] == coin]
            prizes = res["octoprizes"]
            self.assertEqual(sorted(prizes, key=int), [str(n) for n in range(len(cells))])
            for v in prizes.values():
                self.assertIsInstance(v, int)
                self.assertGreater(v, 0)
            coins += len(cells)
            self.assertAlmostEqual(res["paytable_win"], self.paid(game, stops, window) * multiplier + sum(prizes.values()))
            paid_total += res["paytable_win"]
            f = res["feature"]
            self.assertNotIn("freespins_each", f)
            multiplier = int(f["next_multiplier"])
            if int(f["spins_left"]) == 2:
                sid, open_feature = self.session_feature("shellroll_ss")
                self.assertEqual(open_feature["freespins_each"], trigger["feature"]["freespins_each"])
                self.assertEqual(open_feature["next_multiplier"], f["next_multiplier"])
        self.assertAlmostEqual(self.ledger()["balance"] - before, paid_total)
        self.assertIsNone(self.session_feature("shellroll_ss")[1])


class Hollyrime(KindTestCase):
    def test_substitutes_are_paid_in_place_and_each_gift_symbol_brings_one_gift(self):
        game = self.games["hollyrime"]
        g = game.feature.raw["gifts"]
        for sid in game.base.reels:
            self.assertNotIn("GIFT", game.strips[sid])
        sid, trigger = self.start_feature("hollyrime")
        f = trigger["feature"]
        left = int(f["spins_left"])
        subs = gifts = spins = 0
        while int(f["spins_left"]) > 0:
            res = self.free_spin("hollyrime", sid, f)
            stops, window = self.window(game, res)
            cells = [(r, w) for r in range(5) for w in range(3) if window[r][w] == "GIFT"]
            for sub in res["feature_subs"].values():
                self.assertIn(sub["2"], g["symbols"])
                self.assertNotIn((sub["0"], sub["1"]), cells, "a gift cell stays a gift")
                window[sub["0"]][sub["1"]] = sub["2"]
                subs += 1
            self.assertEqual(len(res["gifts"]), len(cells), "one gift per gift symbol")
            coins = added = 0
            for entry in res["gifts"].values():
                kind, x = entry[0], float(entry[1:])
                self.assertIn(kind, "ws")
                if kind == "w":
                    coins += x * 10
                else:
                    added += int(x)
            gifts += len(cells)
            spins += added
            self.assertAlmostEqual(res["paytable_win"], self.paid(game, stops, window) + coins)
            self.assertEqual(int(res["feature"]["spins_left"]), int(f["spins_left"]) - 1 + added)
            f = res["feature"]
            if int(f["spins_left"]) == 1:
                sid, open_feature = self.session_feature("hollyrime")
                self.assertEqual(open_feature["feature_subs"], res["feature_subs"])
        self.assertGreater(subs, 0)
        self.assertEqual(int(f["spins_done"]), left + spins)


class Glimmerpaws(KindTestCase):
    def test_each_free_game_carries_its_multiplier_and_pays_its_window_times_it(self):
        game = self.games["glimmerpaws"]
        sid, trigger = self.start_feature("glimmerpaws")
        f = trigger["feature"]
        self.assertNotIn("multiplier", f)
        seen = set()
        while int(f["spins_left"]) > 0:
            res = self.free_spin("glimmerpaws", sid, f)
            f = res["feature"]
            m = int(f["multiplier"])
            self.assertIn(m, range(1, 6))
            seen.add(m)
            stops, window = self.window(game, res)
            self.assertAlmostEqual(res["paytable_win"], self.paid(game, stops, window) * m)
            if int(f["spins_left"]) == 1:
                sid, open_feature = self.session_feature("glimmerpaws")
                self.assertEqual(open_feature["multiplier"], f["multiplier"])
        self.assertGreater(len(seen), 1)


class Masks(KindTestCase):
    def test_every_feature_block_carries_the_grant_and_the_multiplier_that_each_free_game_pays(self):
        for key in ("savannor_deluxe_ss", "iron_cask"):
            with self.subTest(key):
                game = self.games[key]
                m = game.feature.raw["masks"]
                sid, trigger = self.start_feature(key)
                f = trigger["feature"]
                grant, multiplier = f["freespins"], f["multiplier"]
                self.assertIn(int(grant), m["free_games"])
                self.assertIn(int(multiplier), m["multipliers"])
                self.assertEqual(f["spins_left"], grant)
                while int(f["spins_left"]) > 0:
                    res = self.free_spin(key, sid, f)
                    f = res["feature"]
                    self.assertEqual((f["freespins"], f["multiplier"]), (grant, multiplier))
                    stops, window = self.window(game, res)
                    self.assertAlmostEqual(res["paytable_win"], self.paid(game, stops, window) * int(multiplier))
                    if int(f["spins_left"]) == 1:
                        sid, open_feature = self.session_feature(key)
                        self.assertEqual((open_feature["freespins"], open_feature["multiplier"]), (grant, multiplier))


class Propwind(KindTestCase):
    def test_the_trigger_grants_two_to_five_hits_adding_up_to_the_free_games_and_the_open_feature_keeps_them(self):
        game = self.games["propwind_2_ss"]
        p = game.feature.raw["planes"]
        sid, trigger = self.start_feature("propwind_2_ss")
        f = trigger["feature"]
        each = [int(v) for v in f["freespins_each"].split(",")]
        self.assertIn(len(each), p["hits"])
        self.assertTrue(all(v in p["values"] for v in each))
        self.assertEqual(sum(each), int(f["spins_left"]))
        res = self.free_spin("propwind_2_ss", sid, f)
        self.assertNotIn("freespins_each", res["feature"], "later answers leave the list out")
        sid, open_feature = self.session_feature("propwind_2_ss")
        self.assertEqual(open_feature["freespins_each"], f["freespins_each"])


class Dunewright2(KindTestCase):
    def test_five_orbs_add_up_to_the_grant_the_first_free_game_pays_once_and_each_next_the_announced_multiplier(self):
        game = self.games["dunewright_2_ss"]
        sid, trigger = self.start_feature("dunewright_2_ss")
        f = trigger["feature"]
        each = [int(v) for v in f["freespins_each"].split(",")]
        self.assertEqual(len(each), 5)
        self.assertTrue(all(1 <= v <= 8 for v in each))
        self.assertEqual(sum(each), int(f["spins_left"]))
        self.assertEqual(f["next_multiplier"], 1, "the pick sets the multiplier back to 1")
        announced = 1
        for _ in range(4):
            res = self.free_spin("dunewright_2_ss", sid, f)
            stops, window = self.window(game, res)
            self.assertAlmostEqual(res["paytable_win"], self.paid(game, stops, window) * announced)
            f = res["feature"]
            announced = f["next_multiplier"]
            self.assertIn(announced, range(1, 9))
        sid, open_feature = self.session_feature("dunewright_2_ss")
        self.assertEqual(open_feature["next_multiplier"], str(announced), "a text in the open feature")
        self.assertEqual(open_feature["freespins_each"], trigger["feature"]["freespins_each"])

    def test_it_pays_back_85_to_98_percent(self):
        staked, won = reelmath.simulate(self.games["dunewright_2_ss"], 20000, 1, random.Random(3))
        self.assertTrue(0.85 <= won / staked <= 0.98, won / staked)


class ReturnToPlayer(unittest.TestCase):
    def test_each_game_pays_back_85_to_98_percent(self):
        for key in ("shellroll_ss", "hollyrime", "glimmerpaws", "savannor_deluxe_ss", "iron_cask", "propwind_2_ss"):
            with self.subTest(key):
                game = game_files()[key]
                staked, won = reelmath.simulate(game, 20000, 1, random.Random(3))
                self.assertTrue(0.85 <= won / staked <= 0.98, won / staked)
