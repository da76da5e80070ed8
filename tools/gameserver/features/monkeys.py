"""The parachuting-monkey feature (jinglebark_2_ss): the trigger grants a
number of free games drawn from the kind's list (the client's wheel shows
it). In each free game a monkey drops down about one reel in `reel_chance`
("monkey_mask": reel index as text -> 1 for a monkey, 0 for none, every
reel), turning some of that reel's cells into symbol 0 as it passes
("feature_subs": cells of monkey reels only, none already symbol 0, member
names meaningless); the window is paid with those cells as symbol 0. The
open feature carries the last free game's mask and cells.

The game file's feature block holds, beside the shared keys:

    "kind": "monkeys",
    "monkeys": {"free_games": [8, 10, 12, 15, 20],   # drawn evenly at the trigger
                "reel_chance": 4,                    # a monkey on about one reel in this many
                "cells": [0, 50, 35, 15]}            # weights of 0, 1, 2 ... cells a monkey turns
"""

from . import FeatureKindError, Kind


class Monkeys(Kind):
    name = "monkeys"

    def check(self, feature, game, source):
        d = feature.raw.get(self.name)
        if not isinstance(d, dict):
            raise FeatureKindError("%s: a monkeys feature needs its \"monkeys\" block" % source)
        spins = d.get("free_games")
        if not isinstance(spins, list) or not spins or not all(isinstance(n, int) and n > 0 for n in spins):
            raise FeatureKindError("%s: monkeys.free_games lists positive whole numbers" % source)
        if not isinstance(d.get("reel_chance"), int) or d["reel_chance"] < 1:
            raise FeatureKindError("%s: monkeys.reel_chance is a whole number of at least 1" % source)
        cells = d.get("cells")
        if not isinstance(cells, list) or not cells or len(cells) > game.rows + 1 or \
                not all(isinstance(w, int) and w >= 0 for w in cells) or not sum(cells):
            raise FeatureKindError("%s: monkeys.cells weighs 0, 1, ... cells of a reel" % source)
        if feature.multi or feature.retrigger:
            raise FeatureKindError("%s: the monkeys feature plays one reelset, without retriggers" % source)

    def award(self, rng, game, f, outcome):
        f["left"] = rng.choice(game.feature.raw[self.name]["free_games"])

    def window(self, rng, game, f, index, reelset, window):
        d = game.feature.raw[self.name]
        symbol = game.names[0]
        mask = {}
        subs = {}
        window = [list(column) for column in window]
        for reel in range(game.reels):
            monkey = rng.randrange(d["reel_chance"]) == 0
            mask[str(reel)] = int(monkey)
            if not monkey:
                continue
            rows = [w for w in range(game.rows) if window[reel][w] != symbol]
            count = min(rng.choices(range(len(d["cells"])), weights=d["cells"])[0], len(rows))
            for row in sorted(rng.sample(rows, count)):
                subs[str(len(subs))] = {"0": reel, "1": row, "2": symbol}
                window[reel][row] = symbol
        f["monkey_mask"], f["feature_subs"] = mask, subs
        return window, {"monkey_mask": mask, "feature_subs": subs}

    def feature_fields(self, f, where):
        if where != "session" or "monkey_mask" not in f:
            return {}
        return {"monkey_mask": f["monkey_mask"], "feature_subs": f["feature_subs"]}


KIND = Monkeys()
