"""The dynamite feature (cobbledeep_ss): the trigger grants a number of free
games drawn from the kind's list (the dynamite pick reveals it), and in each
free game a few cells are substituted ("feature_subs": symbols of the
kind's list at cells of the window, member names meaningless); the window is
paid with the substituted symbols in place, which the client shows once the
spin has ended. The open feature carries the last free game's substitutions.

The game file's feature block holds, beside the shared keys:

    "kind": "dynamite",
    "dynamite": {"free_games": [10, 12, 15, 16, 20],   # drawn evenly at the trigger
                 "symbols": ["A", "K", ...],           # what a cell may become
                 "cells": [40, 30, 20, 10]}            # weights of 0, 1, 2 ... substituted cells
"""

from . import FeatureKindError, Kind


class Dynamite(Kind):
    name = "dynamite"

    def check(self, feature, game, source):
        d = feature.raw.get(self.name)
        if not isinstance(d, dict):
            raise FeatureKindError("%s: a dynamite feature needs its \"dynamite\" block" % source)
        spins = d.get("free_games")
        if not isinstance(spins, list) or not spins or not all(isinstance(n, int) and n > 0 for n in spins):
            raise FeatureKindError("%s: dynamite.free_games lists positive whole numbers" % source)
        symbols = d.get("symbols")
        if not isinstance(symbols, list) or not symbols or any(s not in game.names for s in symbols):
            raise FeatureKindError("%s: dynamite.symbols lists symbols of the game" % source)
        cells = d.get("cells")
        if not isinstance(cells, list) or not cells or len(cells) > game.reels * game.rows + 1 or \
                not all(isinstance(w, int) and w >= 0 for w in cells) or not sum(cells):
            raise FeatureKindError("%s: dynamite.cells weighs 0, 1, ... substituted cells" % source)
        if feature.multi:
            raise FeatureKindError("%s: the dynamite feature plays one reelset" % source)

    def award(self, rng, game, f, outcome):
        f["left"] = rng.choice(game.feature.raw[self.name]["free_games"])

    def window(self, rng, game, f, index, reelset, window):
        d = game.feature.raw[self.name]
        count = rng.choices(range(len(d["cells"])), weights=d["cells"])[0]
        cells = rng.sample([(r, w) for r in range(game.reels) for w in range(game.rows)], count)
        window = [list(column) for column in window]
        subs = {}
        for n, (reel, row) in enumerate(sorted(cells)):
            symbol = rng.choice(d["symbols"])
            subs[str(n)] = {"0": reel, "1": row, "2": symbol}
            window[reel][row] = symbol
        f["feature_subs"] = subs
        return window, {"feature_subs": subs}

    def feature_fields(self, f, where):
        return {"feature_subs": f.get("feature_subs", {})} if where == "session" else {}


KIND = Dynamite()
