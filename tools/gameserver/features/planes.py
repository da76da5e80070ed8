"""The planes feature (propwind_2_ss): the trigger grants two to five hits
of the fly screen's targets, each revealing free games ("freespins_each",
drawn from the kind's values, in the order they are hit; "spins_left" is
their sum); the open feature carries the list too.

The game file's feature block holds, beside the shared keys:

    "kind": "planes",
    "planes": {"hits": [2, 3, 4, 5], "values": [1, 2, 3, 4]}   # drawn evenly
"""

from . import FeatureKindError, Kind
from .pieces import check_values, csv, draw_pieces


class Planes(Kind):
    name = "planes"

    def check(self, feature, game, source):
        p = feature.raw.get(self.name)
        if not isinstance(p, dict):
            raise FeatureKindError("%s: a planes feature needs its \"planes\" block" % source)
        check_values(p, "hits", source, self.name)
        check_values(p, "values", source, self.name)
        if feature.multi:
            raise FeatureKindError("%s: the planes feature plays one reelset" % source)

    def award(self, rng, game, f, outcome):
        p = game.feature.raw[self.name]
        f["each"] = draw_pieces(rng, p["values"], rng.choice(p["hits"]))
        f["left"] = sum(f["each"])

    def feature_fields(self, f, where):
        return {"freespins_each": csv(f.get("each", []))} if where in ("award", "session") else {}


KIND = Planes()
