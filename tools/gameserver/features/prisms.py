"""The prism feature (sandoric_4_ss): the trigger draws the free games
("freespins", also "spins_left": 10 to 18 in steps of 2, the faces of the
client's spins prism), a multiplier ("multiplier", 1 to 5, repeated in every
feature block) and which of the reels 3, 4 and 5 (1-based) turn wild for the
whole feature ("wild_reels", a comma list; at most one of 3 and 4, which
share a prism). In each free game the wild reels land on the all-wild strip
(the part names it in "stop_reels"), and the window pays its lines times the
multiplier. The feature's last free game also carries the falcon pick's
coins ("sekhara_feature": {"coins", "multiplier"}, a multiple of the total
bet), credited with it as a feature bonus and counted in its
"paytable_and_feature_win".

The game file's feature block holds, beside the shared keys ("retrigger": false):

    "kind": "prisms",
    "prisms": {"free_games": [10, 12, 14, 16, 18],            # drawn evenly
               "multipliers": [1, 2, 3, 4, 5],                 # drawn evenly
               "wild_reels": {"": 4, "3": 2, "4": 2, "5": 2, "3,5": 1, "4,5": 1},   # weights
               "wild_strip": "3951",                           # all wilds, as long as the longest feature strip
               "coins": [5, 10, 20, 50]}                       # total bets the falcon pays (drawn evenly)
"""

from . import FeatureKindError, Kind

SPINS = (10, 12, 14, 16, 18)
REELS = {"3": 2, "4": 3, "5": 4}  # 1-based reel names to reel indices


def _reels(text):
    """The wild reel indices of a "wild_reels" text; None when it is not one."""
    names = [n for n in text.split(",") if n] if isinstance(text, str) else None
    if names is None or any(n not in REELS for n in names) or len(set(names)) != len(names) or \
            ("3" in names and "4" in names):
        return None
    return sorted(REELS[n] for n in names)


class Prisms(Kind):
    name = "prisms"

    def check(self, feature, game, source):
        p = feature.raw.get(self.name)
        if not isinstance(p, dict):
            raise FeatureKindError("%s: a prisms feature needs its \"prisms\" block" % source)
        if not isinstance(p.get("free_games"), list) or not p["free_games"] or \
                not all(n in SPINS for n in p["free_games"]):
            raise FeatureKindError("%s: prisms.free_games draws from the prism's 10, 12, 14, 16 and 18" % source)
        mults = p.get("multipliers")
        if not isinstance(mults, list) or not mults or not all(isinstance(m, int) and 1 <= m <= 5 for m in mults):
            raise FeatureKindError("%s: prisms.multipliers draws from 1 to 5" % source)
        weights = p.get("wild_reels")
        if not isinstance(weights, dict) or not weights or \
                any(_reels(k) is None or not isinstance(v, int) or v < 0 for k, v in weights.items()) or \
                not sum(weights.values()):
            raise FeatureKindError("%s: prisms.wild_reels weighs texts of the reels 3, 4, 5 the prisms show" %
                                   source)
        strip = game.strips.get(str(p.get("wild_strip")))
        if not strip or any(c not in game.wilds for c in strip) or \
                len(strip) < max(len(game.strips[r]) for r in feature.reelsets[0].reels):
            raise FeatureKindError("%s: prisms.wild_strip names an all-wild strip as long as the longest" % source)
        coins = p.get("coins")
        if not isinstance(coins, list) or not coins or not all(isinstance(n, int) and n > 0 for n in coins):
            raise FeatureKindError("%s: prisms.coins lists positive whole numbers" % source)
        if feature.multi or feature.retrigger:
            raise FeatureKindError("%s: the prisms feature plays one reelset and no retrigger" % source)

    def award(self, rng, game, f, outcome):
        p = game.feature.raw[self.name]
        f["left"] = f["freespins"] = rng.choice(p["free_games"])
        f["multiplier"] = rng.choice(p["multipliers"])
        texts = sorted(p["wild_reels"])
        f["wild_reels"] = rng.choices(texts, weights=[p["wild_reels"][t] for t in texts])[0]

    def feature_fields(self, f, where):
        out = {"multiplier": str(f["multiplier"])}
        if where != "spin":
            out.update({"freespins": str(f["freespins"]), "wild_reels": f["wild_reels"]})
        return out

    def window(self, rng, game, f, index, reelset, window):
        wild = _reels(f["wild_reels"])
        if not wild:
            return window, {}
        strip_id = str(game.feature.raw[self.name]["wild_strip"])
        symbol = game.strips[strip_id][0]
        window = [[symbol] * game.rows if r in wild else list(column) for r, column in enumerate(window)]
        ids = [strip_id if r in wild else sid for r, sid in enumerate(reelset.reels)]
        return window, {"stop_reels": ",".join(ids)}

    def part(self, rng, game, f, index, reelset, outcome):
        return {}, outcome.win * f["multiplier"]

    def feature_credit(self, rng, game, f):
        if f["left"] > 1:
            return {}, 0
        # The last free game: the falcon pick's coins.
        x = rng.choice(game.feature.raw[self.name]["coins"])
        coins = float(x * f["line_bet"] * len(game.paylines))
        return {"sekhara_feature": {"coins": coins, "multiplier": str(x)}}, coins


KIND = Prisms()
