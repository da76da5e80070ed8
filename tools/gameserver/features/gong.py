"""The gong feature (orbellane_ss): free games on one, two or four reelsets,
their count split into parts of 2, 3 and 5 (the values behind the client's
gongs), and a gong bonus on every reelset whose free game shows the gong on
its middle reel: plain credits (a multiple of the total bet) or a change of
the 5x3 grid whose new lines pay on top ("feature_bonus_win").

The game file's feature block holds, beside the shared keys:

    "kind": "gong",
    "gong": {"symbol": "BONUSGONG", "reel": 2,
             "reelsets": {"1": 5, "2": 3, "4": 2},          # weights of nr_reelsets
             "parts": [2, 3, 5],                              # how free games split
             "bonuses": {"credits": 4, "shift_right": 1, ...},  # weights of the bonus kinds
             "credits": [1, 2, 3, 5]}                         # total bets a credits bonus pays

Pure functions of the game, the feature state and the server's generator."""

from .. import reelmath
from ..protocol import number_text
from . import FeatureKindError, Kind

GRID_BONUSES = ("flip_horizontal", "flip_vertical", "shift_right", "shift_left", "first_to_last")
BONUSES = GRID_BONUSES + ("credits",)
REELSET_COUNTS = (1, 2, 4)

# The grid's two rings, in clockwise order from the top-left cell: (reel, row).
RINGS = (
    ((0, 0), (1, 0), (2, 0), (3, 0), (4, 0), (4, 1), (4, 2), (3, 2), (2, 2), (1, 2), (0, 2), (0, 1)),
    ((1, 1), (3, 1)),
)


class GongError(FeatureKindError):
    pass


def check(feature, game, source):
    """Raises GongError when the feature block cannot play the gong rules."""
    g = feature.raw.get("gong")
    if not isinstance(g, dict):
        raise GongError("%s: a gong feature needs its \"gong\" block" % source)
    if g.get("symbol") not in game.names:
        raise GongError("%s: gong.symbol must be a symbol of the game" % source)
    if not isinstance(g.get("reel"), int) or not 0 <= g["reel"] < game.reels:
        raise GongError("%s: gong.reel must be a reel of the game" % source)
    counts = g.get("reelsets")
    if not isinstance(counts, dict) or not counts or \
            any(k not in ("1", "2", "4") or not isinstance(v, int) or v < 0 for k, v in counts.items()) or \
            not sum(counts.values()):
        raise GongError("%s: gong.reelsets weighs the counts 1, 2 and 4" % source)
    if len(feature.reelsets) < max(int(k) for k in counts):
        raise GongError("%s: the feature lists fewer reelsets than gong.reelsets asks for" % source)
    parts = g.get("parts")
    if not isinstance(parts, list) or not parts or not all(isinstance(n, int) and n > 0 for n in parts):
        raise GongError("%s: gong.parts lists the positive values free games split into" % source)
    for n in feature.free_games:
        if n and split(n, sorted(parts), None) is None:
            raise GongError("%s: %d free games cannot be split into gong.parts" % (source, n))
    bonuses = g.get("bonuses")
    if not isinstance(bonuses, dict) or not bonuses or \
            any(k not in BONUSES or not isinstance(v, int) or v < 0 for k, v in bonuses.items()):
        raise GongError("%s: gong.bonuses weighs the bonus kinds %s" % (source, ", ".join(BONUSES)))
    credits = g.get("credits")
    if not isinstance(credits, list) or not credits or \
            not all(isinstance(c, (int, float)) and c > 0 for c in credits):
        raise GongError("%s: gong.credits lists the total bets a credits bonus pays" % source)
    if game.rows != 3 or game.reels != 5:
        raise GongError("%s: the gong bonuses change a 5x3 grid" % source)


def _weighted(rng, weights):
    keys = [k for k, w in weights.items() if w > 0]
    return rng.choices(keys, weights=[weights[k] for k in keys])[0]


def split(total, parts, rng):
    """The values summing to `total`, each one of `parts` (sorted): a random
    composition when rng is given, else the first found; None when none exists."""
    options = [p for p in parts if p <= total]
    if total == 0:
        return []
    if rng is not None:
        options = list(options)
        rng.shuffle(options)
    for p in options:
        rest = split(total - p, parts, rng)
        if rest is not None:
            return [p] + rest
    return None


# ---- the grid -------------------------------------------------------------------------

def _neighbour(cell, offset):
    for ring in RINGS:
        if cell in ring:
            return ring[(ring.index(cell) + offset) % len(ring)]
    return cell


def transform(window, bonus):
    """The grid (window[reel][row]) after a grid bonus."""
    reels, rows = len(window), len(window[0])
    out = [list(col) for col in window]
    if bonus in ("shift_right", "shift_left"):
        offset = 1 if bonus == "shift_right" else -1
        for c in range(reels):
            for r in range(rows):
                nc, nr = _neighbour((c, r), offset)
                out[nc][nr] = window[c][r]
    elif bonus == "first_to_last":
        out[0], out[reels - 1] = list(window[reels - 1]), list(window[0])
    elif bonus == "flip_horizontal":
        out = [list(col) for col in reversed(window)]
    elif bonus == "flip_vertical":
        out = [list(reversed(col)) for col in window]
    return out


def line_win(game, paytable, window, line_bet):
    """Coins of the grid's paying lines (scatters do not pay again)."""
    won = 0
    for line in game.paylines:
        cells = [window[r][row] for r, row in enumerate(line)]
        counts, _ = reelmath.line_counts(cells, game.wilds, game.scatters)
        pay, _ = reelmath.best_pay(counts, paytable, len(window))
        won += pay * line_bet
    return won


# ---- hooks of the game handlers --------------------------------------------------------

def award(rng, game, f):
    """Fills a new feature's gong values: how many reelsets, the pick's parts."""
    g = game.feature.raw["gong"]
    f["nr"] = int(_weighted(rng, g["reelsets"]))
    f["each"] = split(f["left"], sorted(g["parts"]), rng)
    f["freespins"] = f["left"]
    if f["nr"] == 2:
        # The two-reelset layout counts each reelset's wins apart.
        f["counters"] = {"0": 0.0, "1": 0.0}


def is_open(f, index):
    return index < f.get("nr", 1)


def feature_fields(f, where):
    """The gong keys of a feature block: the award's ("award", "freespins" a
    JSON integer), an open feature's ("session", every value a text)."""
    out = {"freespins_each": ",".join(str(v) for v in f["each"]), "nr_reelsets": str(f["nr"])}
    if where == "award":
        out["freespins"] = f["freespins"]
    elif where == "session":
        out["freespins"] = str(f["freespins"])
    return out


def award_fields(f):
    """The award answer's strips of each reelset the feature spins on."""
    return {"start_reels": {i: ",".join(v["reels"]) for i, v in f["positions"].items() if is_open(f, int(i))}}


def bonus(rng, game, rs, outcome, line_bet):
    """(part keys, coins) of a free game's gong bonus on one reelset: none
    unless the gong shows on the gong reel."""
    g = game.feature.raw["gong"]
    column = outcome.window[g["reel"]]
    if g["symbol"] not in column:
        return {"feature_bonus": None}, 0.0
    kind = _weighted(rng, g["bonuses"])
    total_bet = line_bet * len(game.paylines)
    if kind == "credits":
        coins = float(rng.choice(g["credits"])) * total_bet
    else:
        coins = float(line_win(game, rs.paytable, transform(outcome.window, kind), line_bet))
    return {"feature_bonus": kind, "feature_bonus_win": number_text(coins)}, coins


class Gong(Kind):
    """The gong rules through the feature-kind hooks."""

    name = "gong"

    def check(self, feature, game, source):
        check(feature, game, source)

    def award(self, rng, game, f, outcome):
        award(rng, game, f)

    def feature_fields(self, f, where):
        out = feature_fields(f, where)
        if where == "award":
            out.update(award_fields(f))
        return out

    def has_part(self, game, f, index):
        return is_open(f, index)

    def part(self, rng, game, f, index, reelset, outcome):
        # The part's own bonus pays on top of its lines, in the same win.
        fields, coins = bonus(rng, game, reelset, outcome, f["line_bet"])
        return fields, outcome.win + coins


KIND = Gong()
