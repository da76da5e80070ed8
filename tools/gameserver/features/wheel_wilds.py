"""The bonus-wheel feature (bambrel_ss): the trigger draws one of the wheel's
twelve slices, a pair of counted reelsets ("nr_counted") and flying wilds
("nr_wilds"), and which reelsets count ("sets_counted", a comma list of
their indices). The free games spin all four reelsets; only the counted ones
are paid (an uncounted reelset shows its window and wins nothing). The first
free game spins every reelset on the wild-rich strips of its slice's wild
count (its parts name them in "stop_reels"): the client flies their wilds in,
and the window is paid with them. Each reelset's wins so far travel in the
open feature's "reelset_win_counters".

The game file's feature block holds, beside the shared keys ("multi": true):

    "kind": "wheel_wilds",
    "wheel_wilds": {"slices": ["2_75", "4_100", ...],        # the wheel's twelve "counted_wilds" slices
                    "wild_strips": {"50": [[5 strip ids], ...4 reelsets], "75": ..., "100": ...}}

A reelset's wild-rich strip has the length of its own strip on that reel, so
the free game's stops fit both; the wild-rich strips of a wild count hold
that many wilds over all four reelsets.
"""

from . import FeatureKindError, Kind

REELSETS = 4
SLICES = 12


def _slice(text):
    """(counted, wilds) of a slice text "2_75"; None when it is not one."""
    if not isinstance(text, str) or text.count("_") != 1:
        return None
    a, b = text.split("_")
    if not (a.isdigit() and b.isdigit()):
        return None
    return int(a), int(b)


class WheelWilds(Kind):
    name = "wheel_wilds"

    def check(self, feature, game, source):
        w = feature.raw.get(self.name)
        if not isinstance(w, dict):
            raise FeatureKindError("%s: a wheel_wilds feature needs its \"wheel_wilds\" block" % source)
        if not feature.multi or len(feature.reelsets) != REELSETS:
            raise FeatureKindError("%s: the wheel_wilds feature spins four reelsets together" % source)
        slices = w.get("slices")
        if not isinstance(slices, list) or len(slices) != SLICES or \
                not all(_slice(s) and 1 <= _slice(s)[0] <= REELSETS for s in slices):
            raise FeatureKindError("%s: wheel_wilds.slices lists the wheel's twelve \"counted_wilds\" texts" % source)
        strips = w.get("wild_strips")
        if not isinstance(strips, dict):
            raise FeatureKindError("%s: wheel_wilds.wild_strips maps each wild count to its strips" % source)
        for s in slices:
            wilds = str(_slice(s)[1])
            sets = strips.get(wilds)
            if not isinstance(sets, list) or len(sets) != REELSETS:
                raise FeatureKindError("%s: wheel_wilds.wild_strips.%s lists strips for four reelsets" %
                                       (source, wilds))
            count = 0
            for rs, ids in zip(feature.reelsets, sets):
                if not isinstance(ids, list) or len(ids) != len(rs.reels) or \
                        any(str(i) not in game.strips for i in ids):
                    raise FeatureKindError("%s: wheel_wilds.wild_strips.%s names one strip per reel" %
                                           (source, wilds))
                for own, wild in zip(rs.reels, ids):
                    if len(game.strips[str(wild)]) != len(game.strips[own]):
                        raise FeatureKindError("%s: wild strip %s is not as long as strip %s" % (source, wild, own))
                    count += sum(c in game.wilds for c in game.strips[str(wild)])
            if count != int(wilds):
                raise FeatureKindError("%s: wheel_wilds.wild_strips.%s holds %d wilds" % (source, wilds, count))

    def award(self, rng, game, f, outcome):
        w = game.feature.raw[self.name]
        counted, wilds = _slice(rng.choice(w["slices"]))
        f["counted"] = sorted(rng.sample(range(REELSETS), counted))
        f["wilds"] = wilds
        f["counters"] = {str(i): 0.0 for i in range(REELSETS)}

    def feature_fields(self, f, where):
        if where == "spin":
            return {}
        return {"nr_counted": str(len(f["counted"])), "nr_wilds": str(f["wilds"]),
                "sets_counted": ",".join(str(i) for i in f["counted"])}

    def window(self, rng, game, f, index, reelset, window):
        fields = {}
        if f["done"] == 0:
            # The first free game lands on the wild-rich strips at stops of the
            # landed window (named again: a window may stand at several stops).
            ids = [str(i) for i in game.feature.raw[self.name]["wild_strips"][str(f["wilds"])][index]]
            stops = _stops_of(game, reelset, window)
            window = [[game.strips[sid][(stop + w) % len(game.strips[sid])] for w in range(game.rows)]
                      for sid, stop in zip(ids, stops)]
            fields["stop_reels"] = ",".join(ids)
            fields["stop_stops"] = ",".join(str(s) for s in stops)
        return (window if index in f["counted"] else None), fields


def _stops_of(game, reelset, window):
    """The stops a landed window of the reelset's own strips stands at."""
    stops = []
    for sid, column in zip(reelset.reels, window):
        strip = game.strips[sid]
        n = len(strip)
        stops.append(next(s for s in range(n) if [strip[(s + w) % n] for w in range(game.rows)] == column))
    return stops


KIND = WheelWilds()
