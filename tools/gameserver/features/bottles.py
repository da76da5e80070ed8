"""The bottle-pick feature (nightmarrow): each free game turns 0 to
`max_subs` cells of its window into the wild before it is paid, and its
answer lists them as "feature_subs", an object whose member names mean
nothing and whose values are {"0": reel, "1": row from the top, "2": symbol}.
Its wins and matches are those of the substituted window. The open feature
keeps the last free game's substitutions, which a session start reports with
the unfinished feature. The client spreads the free games over its bottle
pick itself; the server pays no multiplier.

The game file's feature block holds, beside the shared keys:

    "kind": "bottles",
    "bottles": {"wild": "W",      # what a cell becomes (a wildcard; the file's first by default)
                "max_subs": 3}    # at most this many cells per free game (0 to 3 by default)

Tests may script a free game's substitutions: an outcomes item
{"0": stops, "subs": [[reel, row], ...]} (the order is the answer's)."""

from . import FeatureKindError, Kind

MAX_SUBS_DEFAULT = 3
#: What a test may script beside a free game's stops: its cells, in answer order.
SCRIPT_KEYS = ("subs",)


def settings(game):
    """(wild, max_subs) of a checked game."""
    d = game.feature.raw.get(Bottles.name) or {}
    wild = d.get("wild", next((n for n in game.names if n in game.wilds), None))
    return wild, d.get("max_subs", MAX_SUBS_DEFAULT)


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


def draw_cells(rng, game):
    """0 to max_subs distinct cells, reel by reel, top row first."""
    _, max_subs = settings(game)
    count = rng.randint(0, max_subs)
    every = [(r, w) for r in range(game.reels) for w in range(game.rows)]
    return sorted(rng.sample(every, count))


def subs_object(cells, wild):
    return {"cell_%d_%d" % (r, w): {"0": r, "1": w, "2": wild} for r, w in cells}


class Bottles(Kind):
    name = "bottles"
    SCRIPT_KEYS = SCRIPT_KEYS

    def check(self, feature, game, source):
        d = feature.raw.get(self.name, {})
        if not isinstance(d, dict):
            raise FeatureKindError("%s: feature.bottles is an object" % source)
        if feature.multi:
            raise FeatureKindError("%s: the bottles feature plays one reelset" % source)
        wild = d.get("wild", next((n for n in game.names if n in game.wilds), None))
        if wild not in game.wilds:
            raise FeatureKindError("%s: bottles.wild must be a wildcard symbol" % source)
        max_subs = d.get("max_subs", MAX_SUBS_DEFAULT)
        cells = game.rows * game.reels
        if not isinstance(max_subs, int) or isinstance(max_subs, bool) or not 0 <= max_subs <= cells:
            raise FeatureKindError("%s: bottles.max_subs is a whole number from 0 to the window's %d cells"
                                   % (source, cells))

    def on_free_game(self, call, game, progress, f):
        scripted = call.app.outcomes.take_extra(game.key, "subs")
        if scripted is None:
            return None
        reason = check_cells(game, scripted)
        if reason:
            return "scripted subs do not fit: " + reason
        f["scripted_subs"] = scripted
        return None

    def window(self, rng, game, f, index, reelset, window):
        wild, _ = settings(game)
        scripted = f.pop("scripted_subs", None)
        cells = [tuple(c) for c in scripted] if scripted is not None else draw_cells(rng, game)
        window = [list(column) for column in window]
        for r, w in cells:
            window[r][w] = wild
        subs = subs_object(cells, wild)
        f["feature_subs"] = subs  # the open feature keeps the last free game's
        return window, {"feature_subs": subs}

    def feature_fields(self, f, where):
        """An open feature's last substitutions, for the session start."""
        subs = f.get("feature_subs")
        return {"feature_subs": subs} if where == "session" and subs is not None else {}


KIND = Bottles()
