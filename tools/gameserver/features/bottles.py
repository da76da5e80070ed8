"""The bottle-pick game's free games (kind "bottles", Nightmarrow): each
free game turns 0 to `max_subs` cells of its window into the wild before it
is paid, and its answer lists them as "feature_subs", an object whose member
names mean nothing and whose values are {"0": reel, "1": row from the top,
"2": symbol}. Its wins and matches are those of the substituted window. The
open feature keeps the last free game's substitutions, which a session start
reports with the unfinished feature. The client spreads the free games over
its bottle pick itself; the server pays no multiplier.

Tests may script a free game's substitutions: an outcomes item
{"0": stops, "subs": [[reel, row], ...]} (the order is the answer's)."""

from .. import reelmath

KIND = "bottles"
MAX_SUBS_DEFAULT = 3


class BottleError(ValueError):
    pass


class BottleSettings:
    def __init__(self, wild, max_subs):
        self.wild = wild
        self.max_subs = max_subs


def settings(game):
    return game.feature.bottles


def check(feature, game, source):
    """Raises BottleError when the feature block cannot play the bottle rules;
    keeps its settings on the feature ("bottles")."""
    d = feature.raw
    if feature.multi:
        raise BottleError("%s: feature kind bottles plays one reelset" % source)
    wild = d.get("wild", next((n for n in game.names if n in game.wilds), None))
    if wild not in game.wilds:
        raise BottleError("%s: feature.wild must be a wildcard symbol" % source)
    max_subs = d.get("max_subs", MAX_SUBS_DEFAULT)
    cells = game.rows * game.reels
    if not isinstance(max_subs, int) or isinstance(max_subs, bool) or not 0 <= max_subs <= cells:
        raise BottleError("%s: feature.max_subs is a whole number from 0 to the window's %d cells" % (source, cells))
    feature.bottles = BottleSettings(wild, max_subs)


def check_cells(game, cells):
    """None when scripted cells are distinct [reel, row] pairs inside the window, else the reason."""
    if not isinstance(cells, list):
        return "subs is a list of [reel, row]"
    seen = set()
    for c in cells:
        if not (isinstance(c, list) and len(c) == 2 and all(isinstance(v, int) and not isinstance(v, bool)
                                                            for v in c)):
            return "subs is a list of [reel, row]"
        if not (0 <= c[0] < game.reels and 0 <= c[1] < game.rows) or tuple(c) in seen:
            return "sub %r outside the window or repeated" % (c,)
        seen.add(tuple(c))
    return None


def draw_cells(rng, game, s):
    """0 to max_subs distinct cells, reel by reel, top row first."""
    count = rng.randint(0, s.max_subs)
    every = [(r, w) for r in range(game.reels) for w in range(game.rows)]
    return sorted(rng.sample(every, count))


def subs_object(cells, wild):
    return {"cell_%d_%d" % (r, w): {"0": r, "1": w, "2": wild} for r, w in cells}


# ---- hooks of the game handlers --------------------------------------------------------

def free_outcome(rng, game, reelset, stops, line_bet, with_features, scripted=None):
    """(outcome, answer members) of one free game on `stops`; `scripted` cells
    (checked by the caller) replace the drawn ones."""
    s = settings(game)
    cells = [tuple(c) for c in scripted] if scripted is not None else draw_cells(rng, game, s)
    window = reelmath.make_window(game, reelset, stops)
    for r, w in cells:
        window[r][w] = s.wild
    outcome = reelmath.evaluate(game, reelset, stops, line_bet, with_features, window=window)
    return outcome, {"feature_subs": subs_object(cells, s.wild)}


def award(rng, game, f):
    """Nothing to draw: the client spreads the free games over its bottles."""


def award_fields(f):
    return {}


def is_open(f, index):
    return index == 0


def feature_fields(f, where):
    """An open feature's last substitutions, for the session start."""
    subs = f.get("members", {}).get("feature_subs")
    return {"feature_subs": subs} if where == "session" and subs is not None else {}


def bonus(rng, game, rs, outcome, line_bet):
    """No bonus on top of the lines, and no multiplier."""
    return {}, 0.0


# What a test may script beside a free game's stops: its cells, in answer order.
SCRIPT_KEYS = ("subs",)
