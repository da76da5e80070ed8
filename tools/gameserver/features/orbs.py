"""The orbs feature (glimmerpaws): every free game draws a win multiplier
("multiplier", 1 to 5 by the kind's weights) carried by its own answer and
pays its window times it; the open feature carries the last one.

The game file's feature block holds, beside the shared keys:

    "kind": "orbs",
    "orbs": {"multipliers": [50, 25, 12, 8, 5]}   # weights of 1 .. 5
"""

from . import FeatureKindError, Kind
from .pieces import check_weights, draw_weighted


class Orbs(Kind):
    name = "orbs"

    def check(self, feature, game, source):
        o = feature.raw.get(self.name)
        if not isinstance(o, dict):
            raise FeatureKindError("%s: an orbs feature needs its \"orbs\" block" % source)
        if len(check_weights(o, "multipliers", source, self.name)) > 5:
            raise FeatureKindError("%s: orbs.multipliers weighs the multipliers 1 to 5" % source)
        if feature.multi:
            raise FeatureKindError("%s: the orbs feature plays one reelset" % source)

    def part(self, rng, game, f, index, reelset, outcome):
        f["multiplier"] = draw_weighted(rng, game.feature.raw[self.name]["multipliers"])
        return {}, outcome.win * f["multiplier"]

    def feature_fields(self, f, where):
        return {"multiplier": str(f["multiplier"])} if where != "award" and "multiplier" in f else {}


KIND = Orbs()
