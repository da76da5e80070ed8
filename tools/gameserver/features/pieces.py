"""Helpers of the kinds whose pick reveals the free games in pieces (a
comma list "freespins_each" adding up to "spins_left") and whose free games
carry a drawn multiplier. Not a kind itself: no game names it."""

from . import FeatureKindError


def check_weights(block, key, source, kind):
    """A list of non-negative whole weights, not all 0; FeatureKindError otherwise."""
    w = block.get(key)
    if not isinstance(w, list) or not w or not all(isinstance(n, int) and n >= 0 for n in w) or not sum(w):
        raise FeatureKindError("%s: %s.%s weighs the values 1, 2, ..." % (source, kind, key))
    return w


def check_values(block, key, source, kind):
    v = block.get(key)
    if not isinstance(v, list) or not v or not all(isinstance(n, int) and n > 0 for n in v):
        raise FeatureKindError("%s: %s.%s lists positive whole numbers" % (source, kind, key))
    return v


def draw_weighted(rng, weights):
    """1-based: the value whose weight is drawn."""
    return rng.choices(range(1, len(weights) + 1), weights=weights)[0]


def draw_pieces(rng, values, count):
    """`count` values drawn from `values` (with repeats), in reveal order."""
    return [rng.choice(values) for _ in range(count)]


def csv(values):
    return ",".join(str(v) for v in values)


def coin_cells(window, symbol):
    """(reel, row) of every cell showing `symbol`, reel by reel, top row first."""
    return [(r, w) for r, column in enumerate(window) for w, s in enumerate(column) if s == symbol]
