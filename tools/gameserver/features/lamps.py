"""The lamp feature (zephyrlamp): the free games play on a reelset of their
own (the client's second machine), and the trigger draws a win multiplier of
1 to 6 ("multiplier", a text, in the trigger's block and the open feature's),
which the client's lamp pick reveals; every free game's win is multiplied by
it. There is no choice to make ("feature_choose.php" is refused).

The game file's feature block holds, beside the shared keys:

    "kind": "lamps",
    "lamps": {"multipliers": [30, 30, 20, 10, 6, 4]}   # weights of 1 .. 6
"""

from . import FeatureKindError, Kind

MOST = 6


class Lamps(Kind):
    name = "lamps"
    keeps_base = True

    def check(self, feature, game, source):
        d = feature.raw.get(self.name)
        weights = d.get("multipliers") if isinstance(d, dict) else None
        if not isinstance(weights, list) or not 0 < len(weights) <= MOST or \
                not all(isinstance(w, int) and w >= 0 for w in weights) or not sum(weights):
            raise FeatureKindError("%s: lamps.multipliers weighs the multipliers 1 to %d" % (source, MOST))
        if feature.multi:
            raise FeatureKindError("%s: the lamps feature plays one reelset" % source)

    def award(self, rng, game, f, outcome):
        weights = game.feature.raw[self.name]["multipliers"]
        f["multiplier"] = rng.choices(range(1, len(weights) + 1), weights=weights)[0]

    def feature_fields(self, f, where):
        return {"multiplier": str(f["multiplier"])} if where in ("award", "session") else {}

    def part(self, rng, game, f, index, reelset, outcome):
        return {}, outcome.win * f["multiplier"]


KIND = Lamps()
