"""The masks feature (savannor_deluxe_ss, iron_cask): the trigger grants the
feature's free games ("freespins", drawn from the kind's list; "spins_left"
starts there) and its win multiplier ("multiplier", drawn likewise), which
every free game pays its window times; both travel in every feature block
and in the open feature.

The game file's feature block holds, beside the shared keys:

    "kind": "masks",
    "masks": {"free_games": [8, 10, 12, 15], "multipliers": [1, 2, 3, 5]}   # drawn evenly
"""

from . import FeatureKindError, Kind
from .pieces import check_values


class Masks(Kind):
    name = "masks"

    def check(self, feature, game, source):
        m = feature.raw.get(self.name)
        if not isinstance(m, dict):
            raise FeatureKindError("%s: a masks feature needs its \"masks\" block" % source)
        check_values(m, "free_games", source, self.name)
        check_values(m, "multipliers", source, self.name)
        if feature.multi:
            raise FeatureKindError("%s: the masks feature plays one reelset" % source)

    def award(self, rng, game, f, outcome):
        m = game.feature.raw[self.name]
        f["freespins"] = f["left"] = rng.choice(m["free_games"])
        f["multiplier"] = rng.choice(m["multipliers"])

    def part(self, rng, game, f, index, reelset, outcome):
        return {}, outcome.win * f.get("multiplier", 1)

    def feature_fields(self, f, where):
        return {"freespins": str(f.get("freespins", 0)), "multiplier": str(f.get("multiplier", 1))}


KIND = Masks()
