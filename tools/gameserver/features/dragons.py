"""The dragon-fire feature (emberwing): about one free game in `chance`
names one or more reels that dragons breathe fire over ("wild_mask": a comma
list with one entry per reel, "1" for a fire reel, "0,0,0,0,0" for none); a
fire reel lands on an all-wild strip of the kind's (the part's "stop_reels"
names it, same stop), and the window is paid with it. The kind's wild strips
are sent with the session's strips.

The game file's feature block holds, beside the shared keys:

    "kind": "dragons",
    "dragons": {"chance": 4,                        # one free game in about this many has fire
                "reels": [50, 35, 15],              # weights of 1, 2, 3 fire reels
                "wild_strips": ["4066", ...]}       # per reel: its all-wild strip, as long as the reel's
"""

from . import FeatureKindError, Kind


class Dragons(Kind):
    name = "dragons"

    def check(self, feature, game, source):
        d = feature.raw.get(self.name)
        if not isinstance(d, dict):
            raise FeatureKindError("%s: a dragons feature needs its \"dragons\" block" % source)
        if not isinstance(d.get("chance"), int) or d["chance"] < 1:
            raise FeatureKindError("%s: dragons.chance is a whole number of at least 1" % source)
        weights = d.get("reels")
        if not isinstance(weights, list) or not 0 < len(weights) <= game.reels or \
                not all(isinstance(w, int) and w >= 0 for w in weights) or not sum(weights):
            raise FeatureKindError("%s: dragons.reels weighs 1, 2, ... fire reels" % source)
        strips = d.get("wild_strips")
        if feature.multi or len(feature.reelsets) != 1:
            raise FeatureKindError("%s: the dragons feature plays one reelset" % source)
        reels = feature.reelsets[0].reels
        if not isinstance(strips, list) or len(strips) != game.reels:
            raise FeatureKindError("%s: dragons.wild_strips names one strip per reel" % source)
        for reel, sid in enumerate(strips):
            strip = game.strips.get(sid)
            if strip is None or len(strip) != len(game.strips[reels[reel]]) or \
                    any(s not in game.wilds for s in strip):
                raise FeatureKindError("%s: dragons.wild_strips[%d] is an all-wild strip as long as reel %d's" %
                                       (source, reel, reel))

    def strip_ids(self, game):
        return list(game.feature.raw[self.name]["wild_strips"])

    def window(self, rng, game, f, index, reelset, window):
        d = game.feature.raw[self.name]
        fire = []
        if rng.randrange(d["chance"]) == 0:
            count = rng.choices(range(1, len(d["reels"]) + 1), weights=d["reels"])[0]
            fire = sorted(rng.sample(range(game.reels), count))
        window = [list(column) for column in window]
        strips = list(reelset.reels)
        for reel in fire:
            strips[reel] = d["wild_strips"][reel]
            window[reel] = [game.strips[strips[reel]][0]] * game.rows
        mask = ",".join("1" if r in fire else "0" for r in range(game.reels))
        return window, {"wild_mask": mask, "stop_reels": ",".join(strips)}


KIND = Dragons()
