"""The gifts feature (hollyrime): each free game substitutes a few cells
("feature_subs": symbols of the kind's list at cells of the window that do
not show the gift symbol, member names meaningless), paid in place, and
every gift symbol in view brings a gift of its own ("gifts", in reel-then-row
order, an empty object without one): "w" + x pays x times the total bet
inside the free game's "paytable_win", "s" + n adds n free games. The gift
symbol stands on the free games' strips only. The open feature carries the
last free game's substitutions.

The game file's feature block holds, beside the shared keys:

    "kind": "gifts",
    "gifts": {"symbol": "GIFT", "symbols": ["A", "K", ...],   # what a cell may become
              "cells": [40, 30, 20, 10],                      # weights of 0, 1, 2 ... substituted cells
              "coins": [0.5, 1, 2.5, 5], "spins": [1, 2],     # a coin gift's total bets; a spin gift's games
              "spin_gifts": 1, "coin_gifts": 4}               # weights of the two kinds
"""

from ..protocol import number_text
from . import FeatureKindError, Kind
from .pieces import coin_cells


class Gifts(Kind):
    name = "gifts"

    def check(self, feature, game, source):
        g = feature.raw.get(self.name)
        if not isinstance(g, dict):
            raise FeatureKindError("%s: a gifts feature needs its \"gifts\" block" % source)
        gift = g.get("symbol")
        if gift not in game.names:
            raise FeatureKindError("%s: gifts.symbol must be a symbol of the game" % source)
        if any(gift in game.strips[sid] for sid in game.base.reels):
            raise FeatureKindError("%s: the gift symbol stands on the free games' strips only" % source)
        symbols = g.get("symbols")
        if not isinstance(symbols, list) or not symbols or any(s not in game.names or s == gift for s in symbols):
            raise FeatureKindError("%s: gifts.symbols lists symbols of the game other than the gift" % source)
        cells = g.get("cells")
        if not isinstance(cells, list) or not cells or len(cells) > game.reels * game.rows + 1 or \
                not all(isinstance(w, int) and w >= 0 for w in cells) or not sum(cells):
            raise FeatureKindError("%s: gifts.cells weighs 0, 1, ... substituted cells" % source)
        for key, kind in (("coins", (int, float)), ("spins", int)):
            v = g.get(key)
            if not isinstance(v, list) or not v or not all(isinstance(n, kind) and n > 0 for n in v):
                raise FeatureKindError("%s: gifts.%s lists positive numbers" % (source, key))
        for key in ("spin_gifts", "coin_gifts"):
            if not isinstance(g.get(key), int) or g[key] < 0:
                raise FeatureKindError("%s: gifts.%s is a whole weight" % (source, key))
        if not g["spin_gifts"] + g["coin_gifts"]:
            raise FeatureKindError("%s: gifts.spin_gifts and gifts.coin_gifts weigh nothing" % source)
        if feature.multi:
            raise FeatureKindError("%s: the gifts feature plays one reelset" % source)

    @staticmethod
    def _settings(game):
        return game.feature.raw[Gifts.name]

    def window(self, rng, game, f, index, reelset, window):
        g = self._settings(game)
        free = [(r, w) for r in range(game.reels) for w in range(game.rows) if window[r][w] != g["symbol"]]
        count = min(len(free), rng.choices(range(len(g["cells"])), weights=g["cells"])[0])
        window = [list(column) for column in window]
        subs = {}
        for n, (reel, row) in enumerate(sorted(rng.sample(free, count))):
            symbol = rng.choice(g["symbols"])
            subs[str(n)] = {"0": reel, "1": row, "2": symbol}
            window[reel][row] = symbol
        f["feature_subs"] = subs
        return window, {"feature_subs": subs}

    def part(self, rng, game, f, index, reelset, outcome):
        g = self._settings(game)
        total_bet = f["line_bet"] * len(game.paylines)
        gifts, coins = {}, 0
        for n, _ in enumerate(coin_cells(outcome.window, g["symbol"])):
            if rng.choices(("s", "w"), weights=(g["spin_gifts"], g["coin_gifts"]))[0] == "s":
                spins = rng.choice(g["spins"])
                f["left"] += spins
                gifts[str(n)] = "s%d" % spins
            else:
                x = rng.choice(g["coins"])
                coins += round(x * total_bet)
                gifts[str(n)] = "w" + number_text(x)
        return {"gifts": gifts}, outcome.win + coins

    def feature_fields(self, f, where):
        return {"feature_subs": f.get("feature_subs", {})} if where == "session" else {}


KIND = Gifts()
