"""What every game file gives the server beside its reels: trigger stops that
win its feature (and --feature-first, which plays them first), variants
served in folders of their own with their own progress, the level that
unlocks a game, the feature kinds that play each game's own rules, and the
choice endpoint."""

import json
import os
import shutil
import tempfile
import unittest

from tests.tools.gameserver.support import ROOT, Client, ServerTestCase

from gameserver import features, gamedata, reelmath

GAMES = os.path.join(ROOT, "tools", "gameserver", "games")


def read(path):
    with open(path, encoding="utf-8") as f:
        return json.load(f)


def write(path, d):
    with open(path, "w", encoding="utf-8") as f:
        json.dump(d, f)


def game_files():
    return {k: g for k, g in gamedata.load_games(GAMES).items() if not g.variant_of}


class GameFiles(unittest.TestCase):
    def test_every_game_file_wins_its_feature_on_its_trigger_stops(self):
        for key, game in sorted(game_files().items()):
            with self.subTest(key):
                self.assertIsNotNone(game.trigger_stops, "every game names stops that trigger its feature")
                outcome = reelmath.evaluate(game, game.base, game.trigger_stops, game.default_line_bet)
                self.assertGreater(outcome.free_games, 0)

    def test_a_kind_names_a_module_of_the_features_folder(self):
        for name in ("nosuch", "../gamedata", "Gong", "", 3):
            with self.subTest(name=name):
                with self.assertRaises(features.FeatureKindError):
                    features.kind(name)

    def test_variants_share_the_data_under_their_own_key(self):
        d = read(os.path.join(GAMES, "testslot.json"))
        d["variants"] = ["testslot_vip"]
        folder = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, folder)
        write(os.path.join(folder, "testslot.json"), d)
        games = gamedata.load_games(folder)
        self.assertEqual(sorted(games), ["testslot", "testslot_vip"])
        vip = games["testslot_vip"]
        self.assertEqual((vip.key, vip.variant_of, vip.strips), ("testslot_vip", "testslot", games["testslot"].strips))
        for bad in ([""], ["testslot"], "testslot_vip"):
            with self.subTest(bad=bad):
                d["variants"] = bad
                with self.assertRaises(gamedata.GameDataError):
                    gamedata.GameDef(d, "testslot.json")
        d["variants"] = []
        for bad in ([1, 2], [0, 0, 0, 0, 99], "0,0,0,0,0"):
            with self.subTest(trigger=bad):
                d["trigger_stops"] = bad
                with self.assertRaises(gamedata.GameDataError):
                    gamedata.GameDef(d, "testslot.json")


def _folder_with_variant(min_level=1):
    folder = tempfile.mkdtemp()
    for key in ("testslot", "thornvale"):
        d = read(os.path.join(GAMES, key + ".json"))
        if key == "testslot":
            d["variants"] = ["testslot_vip"]
            d["min_level"] = min_level
        write(os.path.join(folder, key + ".json"), d)
    return folder


class FeatureFirst(ServerTestCase):
    folder = _folder_with_variant(min_level=4)
    server_args = ("--seed", "5", "--feature-first", "--games-dir", folder)

    @classmethod
    def tearDownClass(cls):
        super().tearDownClass()
        shutil.rmtree(cls.folder)

    LEVEL_4_POINTS = 500 * 4 * 3

    def setUp(self):
        super().setUp()
        self.client = Client(self.server)
        self.client.login()
        # The file locks testslot until level 4: these players have reached it.
        self.server.control("player", {"player_id": self.client.player_id, "points": self.LEVEL_4_POINTS})

    def play(self, game, spins):
        """Paid spins (free games played out between them); the feature blocks of the paid ones."""
        sid = self.client.post("games/%s/game_session.php" % game).data["res"]["game_session_id"]
        blocks = []
        for _ in range(spins):
            res = self.client.post("games/%s/spin.php" % game, [("game_session_id", sid), ("line_bet", "1")]).data["res"]
            blocks.append(res.get("feature"))
            f = res.get("feature")
            while f and int(f["spins_left"]) > 0:
                free = self.client.post("games/%s/feature_spin.php" % game,
                                        [("game_session_id", sid), ("line_bet", "1"), ("feature_id", f["feature_id"])])
                self.assertOk(free)
                part = free.data["res"]
                f = (part["0"] if "0" in part else part)["feature"]
        return blocks, sid

    def test_each_games_first_paid_spin_wins_its_feature_and_only_the_first(self):
        for game in ("testslot", "thornvale", "testslot_vip"):
            with self.subTest(game):
                blocks, _ = self.play(game, 1)
                self.assertIsNotNone(blocks[0])
                self.assertEqual(blocks[0]["spins_done"], "0")
        # A later session of the same game plays drawn stops again.
        blocks, _ = self.play("testslot", 3)
        self.assertLess(sum(b is not None for b in blocks), 3)

    def test_a_variant_keeps_its_own_progress_and_the_file_sets_the_unlock_level(self):
        self.server.control("player", {"player_id": self.client.player_id, "points": 0})
        answer = self.client.post("games/testslot/game_session.php")
        self.assertEqual(answer.meta["status_reason"], "game locked until level 4")
        games = self.client.post("games/thornvale/game_session.php").meta["games_list"]
        self.assertEqual((games["testslot"]["min_level"], games["testslot"]["unlocked"]), (4, False))
        self.assertEqual((games["testslot_vip"]["min_level"], games["thornvale"]["unlocked"]), (4, True))
        self.server.control("player", {"player_id": self.client.player_id, "points": self.LEVEL_4_POINTS})
        # The variant's feature is open; the plain game knows nothing of it.
        sid = self.client.post("games/testslot_vip/game_session.php").data["res"]["game_session_id"]
        res = self.client.post("games/testslot_vip/spin.php", [("game_session_id", sid), ("line_bet", "1")]).data
        self.assertIn("feature", res["res"])
        answer = self.client.post("games/testslot/game_session.php")
        self.assertNotIn("unfinished_feature", answer.data["res"])
        self.assertIn("unfinished_feature", self.client.post("games/testslot_vip/game_session.php").data["res"])
        self.assertTrue(answer.meta["games_list"]["testslot"]["unlocked"])

    def test_the_shared_rules_offer_no_choice(self):
        sid = self.client.post("games/thornvale/game_session.php").data["res"]["game_session_id"]
        post = lambda fid: self.client.post("games/thornvale/feature_choose.php",
                                            [("game_session_id", sid), ("feature_id", fid), ("choice", "1")])
        self.assertEqual(post("x").meta["status_reason"], "no feature running")
        res = self.client.post("games/thornvale/spin.php", [("game_session_id", sid), ("line_bet", "1")]).data["res"]
        fid = res["feature"]["feature_id"]
        self.assertEqual(post("other").meta["status_reason"], "invalid feature id")
        self.assertEqual(post(fid).meta["status_reason"], "no choice to make")


if __name__ == "__main__":
    unittest.main()


class FeatureKinds(ServerTestCase):
    """The three kinds' answers against an independent reading of the game files."""

    server_args = ("--seed", "11")

    def setUp(self):
        super().setUp()
        self.client = Client(self.server)
        self.client.login()
        self.games = game_files()

    def ledger(self):
        return self.server.control("ledger", method="GET")["ledger"]

    def start_feature(self, key):
        """A session and a paid spin on the file's trigger stops: (session id, the trigger's answer)."""
        self.server.control("outcomes", {"game": key, "stops": [self.games[key].trigger_stops]})
        sid = self.client.post("games/%s/game_session.php" % key).data["res"]["game_session_id"]
        answer = self.client.post("games/%s/spin.php" % key, [("game_session_id", sid), ("line_bet", "1")])
        self.assertOk(answer)
        return sid, answer.data["res"]

    def free_spins(self, key, sid, feature, limit=100):
        """Every free game to the end (or `limit`): their answers' res."""
        out = []
        while int(feature["spins_left"]) > 0 and len(out) < limit:
            answer = self.client.post("games/%s/feature_spin.php" % key,
                                      [("game_session_id", sid), ("line_bet", "1"),
                                       ("feature_id", feature["feature_id"])])
            self.assertOk(answer)
            res = answer.data["res"]
            out.append(res)
            feature = (res["0"] if "0" in res else res)["feature"]
        return out

    def paid(self, game, reelset, stops, window):
        return reelmath.evaluate_window(game, reelset, stops, window, 1).win

    def test_jubiloo_pays_its_wild_reels_and_its_jukebox_wins_in_the_free_game(self):
        game = self.games["jubiloo"]
        sid, trigger = self.start_feature("jubiloo")
        self.assertEqual(trigger["feature"]["spins_done"], "0")
        spins = self.free_spins("jubiloo", sid, trigger["feature"], limit=40)
        rs = game.feature.reelsets[0]
        picks = wild_reels = 0
        for res in spins:
            stops = [int(s) for s in res["stop_stops"].split(",")]
            window = reelmath.make_window(game, rs, stops)
            self.assertIsInstance(res["wild_subs"], dict)
            for sub in res["wild_subs"].values():
                self.assertIn(sub["0"], (1, 2, 3))
                self.assertIn(sub["1"], range(3))
                self.assertEqual(sub["2"], "W")
                window[sub["0"]] = ["W"] * 3
                wild_reels += 1
            pick = [int(v) for v in res.get("jukebox_wins", {}).values()]
            picks += bool(pick)
            for w in pick:
                self.assertEqual(w % len(game.paylines), 0, "a multiple of the total bet")
            self.assertAlmostEqual(res["paytable_win"], self.paid(game, rs, stops, window) + sum(pick))
        self.assertGreater(wild_reels, 0)
        self.assertGreater(picks, 0, "the seed's free games hold a pick")
        ledger = self.ledger()
        self.assertAlmostEqual(ledger["start"] + ledger["sum"], ledger["balance"])

    def test_jubiloos_open_feature_carries_the_last_substitutions_and_a_pick_it_won(self):
        sid, trigger = self.start_feature("jubiloo")
        feature = trigger["feature"]
        while True:
            res = self.free_spins("jubiloo", sid, feature, limit=1)[0]
            feature = res["feature"]
            if "jukebox_wins" in res or int(feature["spins_left"]) <= 1:
                break
        open_feature = self.client.post("games/jubiloo/game_session.php").data["res"]["unfinished_feature"]
        self.assertEqual(open_feature["wild_subs"], res["wild_subs"])
        self.assertEqual(open_feature.get("jukebox_wins"), res.get("jukebox_wins"))
        self.assertEqual(open_feature["paytable_and_feature_win"], feature["paytable_and_feature_win"])

    def test_cobbledeep_grants_the_kinds_free_games_and_pays_its_substitutions_in_place(self):
        game = self.games["cobbledeep_ss"]
        plain = game.feature.raw["dynamite"]["symbols"]
        self.assertEqual(plain, game.names[2:13], "symbols 2 to 12 may be substituted")
        sid, trigger = self.start_feature("cobbledeep_ss")
        self.assertIn(int(trigger["feature"]["spins_left"]), game.feature.raw["dynamite"]["free_games"])
        rs = game.feature.reelsets[0]
        subs = 0
        spins = self.free_spins("cobbledeep_ss", sid, trigger["feature"])
        for res in spins:
            stops = [int(s) for s in res["stop_stops"].split(",")]
            window = reelmath.make_window(game, rs, stops)
            cells = set()
            for sub in res["feature_subs"].values():
                self.assertIn(sub["2"], plain)
                cells.add((sub["0"], sub["1"]))
                window[sub["0"]][sub["1"]] = sub["2"]
                subs += 1
            self.assertEqual(len(cells), len(res["feature_subs"]), "one substitution per cell")
            self.assertAlmostEqual(res["paytable_win"], self.paid(game, rs, stops, window))
        self.assertGreater(subs, 0)
        self.assertEqual(len(spins), int(trigger["feature"]["spins_left"]), "no retrigger")

    def test_rosewyn_pays_only_its_counted_reelsets_and_keeps_every_counter(self):
        game = self.games["rosewyn"]
        sid, trigger = self.start_feature("rosewyn")
        f = trigger["feature"]
        counted = [int(i) for i in f["sets_counted"].split(",")]
        self.assertEqual(len(counted), int(f["nr_counted"]))
        self.assertEqual(sorted(set(counted)), counted)
        self.assertIn(int(f["freespins"]), (10, 15, 20))
        self.assertEqual(f["spins_left"], f["freespins"])
        before = self.ledger()["balance"]
        spins = self.free_spins("rosewyn", sid, f, limit=3)
        paid = {str(i): 0.0 for i in range(4)}
        for res in spins:
            self.assertEqual(sorted(res), ["0", "1", "2", "3"])
            for key, part in res.items():
                rs = game.feature.reelsets[int(key)]
                stops = [int(s) for s in part["stop_stops"].split(",")]
                expected = self.paid(game, rs, stops, reelmath.make_window(game, rs, stops))
                if int(key) in counted:
                    self.assertAlmostEqual(part["paytable_win"], expected)
                else:
                    self.assertEqual(part["paytable_win"], 0)
                    self.assertNotIn("matches", part)
                paid[key] += part["paytable_win"]
        self.assertAlmostEqual(self.ledger()["balance"] - before, sum(paid.values()))
        open_feature = self.client.post("games/rosewyn/game_session.php").data["res"]["unfinished_feature"]
        for key in ("nr_counted", "freespins", "sets_counted"):
            self.assertEqual(open_feature[key], f[key])
        self.assertEqual({k: float(v) for k, v in open_feature["reelset_win_counters"].items()}, paid)
        self.assertEqual(sorted(open_feature["start_reels"]), ["0", "1", "2", "3"])


class KindsReturnToPlayer(unittest.TestCase):
    def test_each_kind_game_pays_back_85_to_98_percent_with_a_feature_about_once_in_30_spins(self):
        import random
        for key in ("jubiloo", "cobbledeep_ss", "rosewyn"):
            with self.subTest(key):
                game = game_files()[key]
                staked, won = reelmath.simulate(game, 20000, 1, random.Random(3))
                self.assertTrue(0.85 <= won / staked <= 0.98, won / staked)
                rng = random.Random(4)
                features = sum(reelmath.evaluate(game, game.base, reelmath.draw_stops(rng, game, game.base),
                                                 1).free_games > 0 for _ in range(6000))
                self.assertTrue(20 <= 6000 / features <= 40, 6000 / features)
