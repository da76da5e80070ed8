"""The two-ring wheel feature (vexcrank): the trigger draws the free games
(the wheel's outer ring: 5, 10, 15 or 20) and a multiplier (its inner ring:
2 to 5), and every feature block repeats the multiplier ("multiplier"). Each
free game's window pays its lines times the multiplier; the part carries an
empty "feature_subs", which the client reads and shows nothing of.

The game file's feature block holds, beside the shared keys:

    "kind": "two_ring",
    "two_ring": {"free_games": [5, 10, 15, 20],    # drawn evenly: the outer ring
                 "multipliers": [2, 3, 4, 5]}      # drawn evenly: the inner ring
"""

from . import FeatureKindError, Kind

OUTER = (5, 10, 15, 20)
INNER = (2, 3, 4, 5)


class TwoRing(Kind):
    name = "two_ring"

    def check(self, feature, game, source):
        t = feature.raw.get(self.name)
        if not isinstance(t, dict):
            raise FeatureKindError("%s: a two_ring feature needs its \"two_ring\" block" % source)
        spins = t.get("free_games")
        if not isinstance(spins, list) or not spins or not all(n in OUTER for n in spins):
            raise FeatureKindError("%s: two_ring.free_games draws from the outer ring's 5, 10, 15 and 20" % source)
        mults = t.get("multipliers")
        if not isinstance(mults, list) or not mults or not all(m in INNER for m in mults):
            raise FeatureKindError("%s: two_ring.multipliers draws from the inner ring's 2 to 5" % source)
        if feature.multi:
            raise FeatureKindError("%s: the two_ring feature plays one reelset" % source)

    def award(self, rng, game, f, outcome):
        t = game.feature.raw[self.name]
        f["left"] = rng.choice(t["free_games"])
        f["multiplier"] = rng.choice(t["multipliers"])

    def feature_fields(self, f, where):
        return {"multiplier": str(f["multiplier"])}

    def part(self, rng, game, f, index, reelset, outcome):
        return {"feature_subs": {}}, outcome.win * f["multiplier"]


KIND = TwoRing()
