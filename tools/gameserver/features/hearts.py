"""The hearts feature (rosewyn): the trigger draws how many of the four
feature reelsets count ("nr_counted"), which ones ("sets_counted", a comma
list of their indices) and the free games ("freespins", also "spins_left");
the hearts pick on the client plays out the first two. The free games spin
every reelset, but only the counted ones are paid: an uncounted reelset shows
its window and wins nothing. Each reelset's wins so far travel in the open
feature's "reelset_win_counters".

The game file's feature block holds, beside the shared keys ("multi": true):

    "kind": "hearts",
    "hearts": {"counted": [40, 30, 20, 10],     # weights of 1, 2, 3, 4 counted reelsets
               "free_games": [10, 15, 20]}      # drawn evenly: the roses' values
"""

from . import FeatureKindError, Kind

REELSETS = 4


class Hearts(Kind):
    name = "hearts"

    def check(self, feature, game, source):
        h = feature.raw.get(self.name)
        if not isinstance(h, dict):
            raise FeatureKindError("%s: a hearts feature needs its \"hearts\" block" % source)
        if not feature.multi or len(feature.reelsets) != REELSETS:
            raise FeatureKindError("%s: the hearts feature spins four reelsets together" % source)
        counted = h.get("counted")
        if not isinstance(counted, list) or len(counted) != REELSETS or \
                not all(isinstance(w, int) and w >= 0 for w in counted) or not sum(counted):
            raise FeatureKindError("%s: hearts.counted weighs 1, 2, 3 and 4 counted reelsets" % source)
        spins = h.get("free_games")
        if not isinstance(spins, list) or not spins or not all(n in (10, 15, 20) for n in spins):
            raise FeatureKindError("%s: hearts.free_games draws from the roses' 10, 15 and 20" % source)

    def award(self, rng, game, f, outcome):
        h = game.feature.raw[self.name]
        n = rng.choices(range(1, REELSETS + 1), weights=h["counted"])[0]
        f["counted"] = sorted(rng.sample(range(REELSETS), n))
        f["freespins"] = rng.choice(h["free_games"])
        f["left"] = f["freespins"]
        f["counters"] = {str(i): 0.0 for i in range(REELSETS)}

    def feature_fields(self, f, where):
        if where == "spin":
            return {}
        return {"nr_counted": str(len(f["counted"])), "freespins": str(f["freespins"]),
                "sets_counted": ",".join(str(i) for i in f["counted"])}

    def window(self, rng, game, f, index, reelset, window):
        return (window if index in f["counted"] else None), {}


KIND = Hearts()
