"""Tidewhistle's feature rules (features/tidewhistle.py): the pick's grant in
every feature block, free games on the strips of the granted extra wilds,
the base machine left where it stood, and the pots: grown by each paid bet,
reported with every free game, and when won credited once through the
ledger and put back at their seed."""

import os

from tests.tools.gameserver.support import ROOT, Client
from tests.tools.gameserver.test_games import GameCase, symbol_stop

from gameserver import gamedata

GAMES = os.path.join(ROOT, "tools", "gameserver", "games")
KEY = "tidewhistle"


class Tidewhistle(GameCase):
    def setUp(self):
        super().setUp()
        self.g = gamedata.load_game(os.path.join(GAMES, KEY + ".json"))
        self.sid = self.session(KEY)["game_session_id"]

    def stops(self, reelset, scatter_reels=()):
        return [symbol_stop(self.g.strips[sid], "S" if r in scatter_reels else "N", 1)
                for r, sid in enumerate(reelset.reels)]

    def trigger(self, wilds, free_items):
        self.script(KEY, [{"base": self.stops(self.g.base, (0, 1, 2)), "nr_wilds": wilds}] + free_items)
        answer = self.spin(self.sid, game=KEY)
        self.assertOk(answer)
        return answer.data["res"]

    def free(self, fid):
        answer = self.feature_spin(self.sid, fid, game=KEY)
        self.assertOk(answer)
        return answer

    def test_the_grant_rides_every_block_and_the_free_games_play_the_wilds_strips(self):
        for wilds in (0, 2):
            with self.subTest(wilds=wilds):
                self.server.control("reset")
                self.client = Client(self.server)
                self.client.login()
                base_at = self.session(KEY)
                self.sid = base_at["game_session_id"]
                reelset = self.g.feature.rules.wild_reelsets.get(wilds, self.g.feature.reelsets[0])
                quiet = {"0": self.stops(reelset), "awarded": ""}
                res = self.trigger(wilds, [dict(quiet), dict(quiet)])
                block = res["feature"]
                self.assertEqual((block["freespins"], block["nr_wilds"]), ("10", str(wilds)))
                free = self.free(block["feature_id"]).data["res"]
                self.assertEqual(free["stop_reels"], ",".join(reelset.reels))
                self.assertEqual((free["feature"]["freespins"], free["feature"]["nr_wilds"]), ("10", str(wilds)))
                resumed = self.session(KEY)
                self.sid = resumed["game_session_id"]
                open_feature = resumed["unfinished_feature"]
                self.assertEqual((open_feature["freespins"], open_feature["nr_wilds"]), ("10", str(wilds)))
                self.assertEqual(open_feature["start_reels"], ",".join(reelset.reels))
                self.assertEqual(resumed["start_reels"], ",".join(self.g.base.reels), "the base machine's own")
                self.assertEqual(resumed["start_stops"], ",".join(map(str, self.stops(self.g.base, (0, 1, 2)))))

    def test_pots_grow_by_the_bet_and_a_won_pot_is_credited_once_and_reset(self):
        rules = self.g.feature.rules
        quiet = self.stops(self.g.feature.reelsets[0])
        res = self.trigger(0, [{"0": quiet, "awarded": ""}, {"0": quiet, "awarded": "pirate"}])
        fid = res["feature"]["feature_id"]
        grown = {k: rules.seeds[k] + 10 * rules.share for k in ("polly", "peggy", "pirate")}
        first = self.free(fid)
        pots = first.data["res"]["jackpots"]
        self.assertEqual(list(pots), ["polly", "peggy", "pirate"])
        self.assertEqual(pots, {k: str(int(v)) for k, v in grown.items()})
        before = self.balance(first)
        second = self.free(fid)
        pots = second.data["res"]["jackpots"]
        self.assertEqual(pots["awarded"], "pirate")
        self.assertEqual(pots["pirate"], str(rules.seeds["pirate"]), "back at its seed")
        self.assertEqual(pots["polly"], str(int(grown["polly"])))
        paid = self.balance(second) - before - second.data["res"]["paytable_win"]
        self.assertAlmostEqual(paid, int(grown["pirate"]))
        credits = [e for e in self.ledger()["entries"] if e.get("ref") == second.data["res"]["spin_id"]]
        self.assertEqual([e["amount"] for e in credits if e["kind"] == "bonus"], [float(int(grown["pirate"]))])
        self.assertEqual([e["amount"] for e in credits if e["kind"] == "win"],
                         [second.data["res"]["paytable_win"]] if second.data["res"]["paytable_win"] else [])
        self.assertTrue(self.ledger()["consistent"])
        # A won pot, booked as a bonus, still counts in the player's total wins as a win would.
        info = self.client.post("a/get_player_info.php", [("player_id", self.client.player_id)]).data["player_info"]
        self.assertAlmostEqual(float(info["Total_Wins"]),
                               sum(e["amount"] for e in self.ledger()["entries"] if e["kind"] == "win")
                               + float(int(grown["pirate"])))

    def test_about_one_free_game_in_ten_wins_a_pot(self):
        won = games = 0
        while games < 200:
            res = self.trigger(0, [])
            fid = res["feature"]["feature_id"]
            left = int(res["feature"]["spins_left"])
            while left > 0:
                free = self.free(fid).data["res"]
                games += 1
                won += "awarded" in free["jackpots"]
                left = int(free["feature"]["spins_left"])
        self.assertTrue(0.04 < won / games < 0.2, (won, games))


class TidewhistleData(GameCase):
    def test_a_bad_pots_block_stops_the_load(self):
        import json
        with open(os.path.join(GAMES, KEY + ".json")) as f:
            d = json.load(f)
        for bad in ({"seeds": {"polly": 1}}, {"chance": 0}, {"share": 1}):
            with self.subTest(bad=bad):
                broken = json.loads(json.dumps(d))
                broken["feature"]["pots"].update(bad)
                with self.assertRaises(gamedata.GameDataError):
                    gamedata.GameDef(broken, KEY)
        broken = json.loads(json.dumps(d))
        broken["feature"]["kind"] = "../x"
        with self.assertRaises(gamedata.GameDataError):
            gamedata.GameDef(broken, KEY)
