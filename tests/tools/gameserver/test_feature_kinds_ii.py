"""The feature kinds of Bambrel (bonus wheel and flying wilds), Vexcrank
(two-ring wheel), StrawquillSS (the pick and golden eggs) and Sandoric4
(prisms and the falcon's coins), over the wire, each answer held against an
independent reading of the game file: the trigger's values, what each free
game pays and names, the choice, the open feature, and the ledger."""

import random
import unittest

from tests.tools.gameserver.support import Client, ServerTestCase
from tests.tools.gameserver.test_features import game_files

from gameserver import reelmath

SLICES = {"2_75", "4_100", "2_100", "4_75", "1_50", "3_100", "1_75", "3_50", "2_50", "1_100", "4_50", "3_75"}
TYPES = ["SCARECROW", "BARN", "HORSE", "PIG", "COW"]


def stops_of(part):
    return [int(s) for s in part["stop_stops"].split(",")]


def window_of(game, reels, stops):
    out = []
    for sid, stop in zip(reels, stops):
        strip = game.strips[sid]
        out.append([strip[(stop + w) % len(strip)] for w in range(game.rows)])
    return out


class Kinds(ServerTestCase):
    server_args = ("--seed", "17")

    def setUp(self):
        super().setUp()
        self.client = Client(self.server)
        self.client.login()
        self.games = game_files()

    def ledger(self):
        return self.server.control("ledger", method="GET")["ledger"]

    def start(self, key, line_bet="1"):
        self.server.control("outcomes", {"game": key, "stops": [self.games[key].trigger_stops]})
        sid = self.client.post("games/%s/game_session.php" % key).data["res"]["game_session_id"]
        answer = self.client.post("games/%s/spin.php" % key, [("game_session_id", sid), ("line_bet", line_bet)])
        self.assertOk(answer)
        return sid, answer.data["res"]

    def free(self, key, sid, fid, line_bet="1"):
        answer = self.client.post("games/%s/feature_spin.php" % key,
                                  [("game_session_id", sid), ("line_bet", line_bet), ("feature_id", fid)])
        self.assertOk(answer)
        return answer.data["res"]

    def paid(self, game, reelset, stops, window, line_bet=1):
        return reelmath.evaluate_window(game, reelset, stops, window, line_bet).win

    def test_bambrel_draws_a_slice_flies_its_wilds_in_on_the_first_free_game_and_pays_the_counted(self):
        key = "bambrel_ss"
        game = self.games[key]
        sid, trigger = self.start(key)
        f = trigger["feature"]
        self.assertIn(f["nr_counted"] + "_" + f["nr_wilds"], SLICES)
        counted = [int(i) for i in f["sets_counted"].split(",")]
        self.assertEqual((len(counted), sorted(set(counted))), (int(f["nr_counted"]), counted))
        wild_sets = game.feature.raw["wheel_wilds"]["wild_strips"][f["nr_wilds"]]
        self.assertEqual(sum(c == "W" for ids in wild_sets for sid_ in ids for c in game.strips[str(sid_)]),
                         int(f["nr_wilds"]), "the wild-rich strips hold the slice's wilds")
        before = self.ledger()["balance"]
        paid = {str(i): 0.0 for i in range(4)}
        for n in range(3):
            res = self.free(key, sid, f["feature_id"])
            self.assertEqual(sorted(res), ["0", "1", "2", "3"])
            for k, part in res.items():
                rs = game.feature.reelsets[int(k)]
                reels = [str(i) for i in wild_sets[int(k)]] if n == 0 else rs.reels
                self.assertEqual(part["stop_reels"].split(","), reels)
                expected = self.paid(game, rs, stops_of(part), window_of(game, reels, stops_of(part)))
                self.assertAlmostEqual(part["paytable_win"], expected if int(k) in counted else 0)
                paid[k] += part["paytable_win"]
        self.assertAlmostEqual(self.ledger()["balance"] - before, sum(paid.values()))
        open_feature = self.client.post("games/%s/game_session.php" % key).data["res"]["unfinished_feature"]
        for k in ("nr_counted", "nr_wilds", "sets_counted"):
            self.assertEqual(open_feature[k], f[k])
        self.assertEqual({k: float(v) for k, v in open_feature["reelset_win_counters"].items()}, paid)

    def test_vexcrank_multiplies_every_free_win_by_the_inner_ring_repeated_in_each_block(self):
        key = "vexcrank"
        game = self.games[key]
        sid, trigger = self.start(key)
        f = trigger["feature"]
        self.assertIn(int(f["spins_left"]), (5, 10, 15, 20))
        m = int(f["multiplier"])
        self.assertIn(m, (2, 3, 4, 5))
        rs = game.feature.reelsets[0]
        for _ in range(int(f["spins_left"])):
            res = self.free(key, sid, f["feature_id"])
            self.assertEqual(res["feature_subs"], {})
            self.assertEqual(res["feature"]["multiplier"], str(m))
            stops = stops_of(res)
            self.assertAlmostEqual(res["paytable_win"], m * self.paid(game, rs, stops, window_of(game, rs.reels, stops)))
            if int(res["feature"]["spins_left"]) == 0:
                break
        self.assertEqual(res["feature"]["spins_left"], "0")

    def test_strawquill_offers_five_counts_takes_one_choice_and_pays_each_egg_once(self):
        key = "strawquill_ss"
        game = self.games[key]
        offers = game.feature.raw["eggs"]["offers"]
        sid, trigger = self.start(key, "2")
        f = trigger["feature"]
        values = [int(v) for v in f["feature_freespins"].split(",")]
        self.assertEqual(sorted(values), sorted(offers))
        self.assertEqual(int(f["spins_left"]), min(values), "the least until a choice")
        choose = lambda fields: self.client.post("games/%s/feature_choose.php" % key,
                                                 [("game_session_id", sid), ("feature_id", f["feature_id"])] + fields)
        self.assertEqual(choose([("feature_type", "GOOSE")]).meta["status_reason"], "invalid feature type")
        self.assertOk(choose([("feature_type", "PIG")]))
        self.assertEqual(choose([("feature_type", "COW")]).meta["status_reason"], "already chosen")
        session = self.client.post("games/%s/game_session.php" % key).data["res"]
        sid = session["game_session_id"]
        self.assertEqual(session["unfinished_feature"]["feature_type"], "PIG")
        self.assertEqual(session["unfinished_feature"]["spins_left"], str(values[TYPES.index("PIG")]))
        rs = game.feature.reelsets[0]
        left = values[TYPES.index("PIG")]
        eggs = 0
        while left > 0:
            res = self.free(key, sid, f["feature_id"], "2")
            stops = stops_of(res)
            window = window_of(game, rs.reels, stops)
            entries = list(res["feature_bonuses"].values())
            self.assertEqual(len(entries), sum(c == "EGG" for col in window for c in col), "one entry per egg")
            prizes = sum(int(e[1:]) for e in entries if e[0] == "w") * 2 * len(game.paylines)
            spins = sum(int(e[1:]) for e in entries if e[0] == "s")
            self.assertTrue(all(e[0] in "ws" for e in entries))
            self.assertAlmostEqual(res["paytable_win"], self.paid(game, rs, stops, window, 2) + prizes)
            left += spins - 1
            self.assertEqual(int(res["feature"]["spins_left"]), left)
            eggs += len(entries)
        self.assertGreater(eggs, 0, "the seed's free games hold eggs")

    def test_strawquill_refuses_a_choice_once_the_free_games_have_begun(self):
        key = "strawquill_ss"
        sid, trigger = self.start(key)
        f = trigger["feature"]
        self.free(key, sid, f["feature_id"])
        answer = self.client.post("games/%s/feature_choose.php" % key,
                                  [("game_session_id", sid), ("feature_id", f["feature_id"]), ("feature_type", "COW")])
        self.assertEqual(answer.meta["status_reason"], "the free games have begun")

    def test_sandoric_turns_its_wild_reels_multiplies_and_credits_the_falcon_with_the_last_free_game(self):
        key = "sandoric_4_ss"
        game = self.games[key]
        sid, trigger = self.start(key)
        f = trigger["feature"]
        self.assertIn(int(f["freespins"]), (10, 12, 14, 16, 18))
        self.assertEqual(f["spins_left"], f["freespins"])
        m = int(f["multiplier"])
        wild = [int(r) - 1 for r in f["wild_reels"].split(",") if r]
        self.assertFalse(2 in wild and 3 in wild, "reels 3 and 4 share a prism")
        rs = game.feature.reelsets[0]
        strip = game.feature.raw["prisms"]["wild_strip"]
        credited = 0.0
        won = float(f["paytable_and_feature_win"])
        for n in range(int(f["spins_left"])):
            before = self.ledger()
            res = self.free(key, sid, f["feature_id"])
            reels = res["stop_reels"].split(",")
            self.assertEqual(reels, [strip if r in wild else sid_ for r, sid_ in enumerate(rs.reels)])
            stops = stops_of(res)
            window = window_of(game, reels, stops)
            self.assertAlmostEqual(res["paytable_win"], m * self.paid(game, rs, stops, window))
            won += res["paytable_win"]
            last = res["feature"]["spins_left"] == "0"
            self.assertEqual("sekhara_feature" in res, last, "the falcon's coins come with the last free game")
            if last:
                coins = res["sekhara_feature"]["coins"]
                self.assertEqual(coins, int(res["sekhara_feature"]["multiplier"]) * len(game.paylines))
                entries = self.ledger()["entries"]
                self.assertEqual([e["kind"] for e in entries[-2:] if e["kind"] == "feature"], ["feature"])
                self.assertAlmostEqual(self.ledger()["balance"] - before["balance"], res["paytable_win"] + coins)
                credited = coins
        self.assertGreater(credited, 0)
        self.assertAlmostEqual(float(res["feature"]["paytable_and_feature_win"]), won + credited,
                               msg="the feature's win holds the falcon's coins")
        self.assertNotIn("unfinished_feature", self.client.post("games/%s/game_session.php" % key).data["res"])


class KindsReturnToPlayer(unittest.TestCase):
    def test_each_game_pays_back_85_to_98_percent_with_a_feature_about_once_in_30_spins(self):
        for key in ("bambrel_ss", "vexcrank", "strawquill_ss", "sandoric_4_ss"):
            with self.subTest(key):
                game = game_files()[key]
                staked, won = reelmath.simulate(game, 20000, 1, random.Random(3))
                self.assertTrue(0.85 <= won / staked <= 0.98, won / staked)
                rng = random.Random(4)
                features = sum(reelmath.evaluate(game, game.base, reelmath.draw_stops(rng, game, game.base),
                                                 1).free_games > 0 for _ in range(6000))
                self.assertTrue(20 <= 6000 / features <= 40, 6000 / features)


if __name__ == "__main__":
    unittest.main()
