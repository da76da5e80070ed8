"""The line-pattern feature (fiddlewort): the free games play on a reelset of
their own (the client's second machine). Before the first free game the
player chooses one of five line patterns through "feature_choose.php"
("feature_type": its name), which grants its own count of free games; a
choice is taken while no free game has been played (a player who comes back
to the dialog chooses again) and refused after the first. Free games are
refused until one is chosen. Each free game may drop new wilds on cells not
yet wild; every wild stays where it landed for the rest of the feature
("wild_subs" lists all of them, in the order they landed, and the window is
paid with them in place). The open feature carries the choice
("feature_type") once made and the wilds so far.

The game file's feature block holds, beside the shared keys:

    "kind": "patterns",
    "patterns": {"wild": "W",
                 "choices": {"top_row": 14, "middle_row": 15, ...},   # name -> free games
                 "new_wilds": [50, 35, 15]}                           # weights of 0, 1, 2 ... new wilds
"""

from . import FeatureKindError, Kind

NAMES = ("top_row", "middle_row", "bottom_row", "lucky_v", "lucky_inverted_v")


class Patterns(Kind):
    name = "patterns"
    keeps_base = True

    def check(self, feature, game, source):
        d = feature.raw.get(self.name)
        if not isinstance(d, dict):
            raise FeatureKindError("%s: a patterns feature needs its \"patterns\" block" % source)
        if d.get("wild") not in game.wilds:
            raise FeatureKindError("%s: patterns.wild must be a wild of the game" % source)
        choices = d.get("choices")
        if not isinstance(choices, dict) or sorted(choices) != sorted(NAMES) or \
                not all(isinstance(n, int) and n > 0 for n in choices.values()):
            raise FeatureKindError("%s: patterns.choices grants free games to each of %s" % (source, ", ".join(NAMES)))
        weights = d.get("new_wilds")
        if not isinstance(weights, list) or not weights or not all(isinstance(w, int) and w >= 0 for w in weights) \
                or not sum(weights):
            raise FeatureKindError("%s: patterns.new_wilds weighs 0, 1, ... new wilds" % source)
        if feature.multi or feature.retrigger:
            raise FeatureKindError("%s: the patterns feature plays one reelset, without retriggers" % source)

    @staticmethod
    def _settings(game):
        return game.feature.raw[Patterns.name]

    def award(self, rng, game, f, outcome):
        # The return-to-player simulation plays the trigger's free games, with no choice.
        f["chosen"] = None
        f["sticky"] = []
        f["wild"] = self._settings(game)["wild"]

    def take(self, game, f, name):
        f["chosen"] = name
        f["left"] = self._settings(game)["choices"][name]

    def choose(self, rng, game, f, form):
        name = form.get("feature_type", "")
        if name not in NAMES:
            return None, "unknown feature type"
        if f["done"] > 0:
            return None, "the free games have begun"
        self.take(game, f, name)
        return {"feature_type": name, "spins_left": str(f["left"])}, None

    def refuse_spin(self, game, f):
        return None if f.get("chosen") else "no pattern chosen"

    def window(self, rng, game, f, index, reelset, window):
        d = self._settings(game)
        sticky = [tuple(c) for c in f.get("sticky", [])]
        free = [(r, w) for r in range(game.reels) for w in range(game.rows)
                if (r, w) not in sticky and window[r][w] != d["wild"]]
        count = min(rng.choices(range(len(d["new_wilds"])), weights=d["new_wilds"])[0], len(free))
        sticky += sorted(rng.sample(free, count))
        f["sticky"] = [list(c) for c in sticky]
        window = [list(column) for column in window]
        for reel, row in sticky:
            window[reel][row] = d["wild"]
        return window, {"wild_subs": self._subs(f)}

    @staticmethod
    def _subs(f):
        return {str(n): {"0": r, "1": w, "2": f["wild"]} for n, (r, w) in enumerate(f.get("sticky", []))}

    def feature_fields(self, f, where):
        if where != "session":
            return {}
        out = {}
        if f.get("chosen"):
            out["feature_type"] = f["chosen"]
        out["wild_subs"] = self._subs(f)
        return out


KIND = Patterns()
