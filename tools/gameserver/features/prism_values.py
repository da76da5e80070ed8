"""The prism feature (lanternfall): the trigger draws three values of 1 to 12
("freespins_each", a comma text: the faces the client's three prisms land
on), whose sum is the free games granted, and a win multiplier of 1 to 8
("next_multiplier") for the first free game. Each free game's win is
multiplied by the multiplier announced before it, and its answer announces
the next one. The live answers carry "next_multiplier" as a JSON integer,
the open feature as a text, beside "freespins_each".

The game file's feature block holds, beside the shared keys:

    "kind": "prism_values",
    "prism_values": {"multipliers": [40, 25, 12, 8, 6, 4, 3, 2]}   # weights of 1 .. 8
"""

from . import FeatureKindError, Kind

FACES = 12
MOST = 8


class PrismValues(Kind):
    name = "prism_values"

    def check(self, feature, game, source):
        d = feature.raw.get(self.name)
        weights = d.get("multipliers") if isinstance(d, dict) else None
        if not isinstance(weights, list) or not 0 < len(weights) <= MOST or \
                not all(isinstance(w, int) and w >= 0 for w in weights) or not sum(weights):
            raise FeatureKindError("%s: prism_values.multipliers weighs the multipliers 1 to %d" % (source, MOST))
        if feature.multi or feature.retrigger:
            raise FeatureKindError("%s: the prisms feature plays one reelset, without retriggers" % source)

    def _draw(self, rng, game):
        weights = game.feature.raw[self.name]["multipliers"]
        return rng.choices(range(1, len(weights) + 1), weights=weights)[0]

    def award(self, rng, game, f, outcome):
        f["each"] = [rng.randint(1, FACES) for _ in range(3)]
        f["left"] = sum(f["each"])
        f["multiplier"] = self._draw(rng, game)

    def part(self, rng, game, f, index, reelset, outcome):
        paid = outcome.win * f["multiplier"]
        f["multiplier"] = self._draw(rng, game)
        return {}, paid

    def feature_fields(self, f, where):
        out = {"next_multiplier": f["multiplier"] if where != "session" else str(f["multiplier"])}
        if where != "spin":
            out["freespins_each"] = ",".join(str(v) for v in f["each"])
        return out


KIND = PrismValues()
