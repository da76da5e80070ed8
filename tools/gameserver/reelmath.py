"""Reel math: stops drawn from strips, the landing window, payline and
scatter wins, free games, and the answer's match blocks. Pure functions of a
game definition and a random generator, so the server's own tests and the
return-to-player simulation run them without a server.

Conventions: a stop is the strip index shown in the top row, the window's row
w shows strip[(stop + w) % len]; paylines name a 0-based row per reel and are
read from reel 0 on; pays are multiples of the line bet (lines) or of the
total bet (scatters, unless the game says otherwise). A pay is looked up as
the client looks it up (pay_for), so the two never part on any game file."""

from collections import OrderedDict

from .protocol import number_text


class LineWin:
    def __init__(self, index, symbol, count, coins, cells):
        self.index = index      # 0-based payline
        self.symbol = symbol
        self.count = count      # cells in the run, wilds included
        self.coins = coins
        self.cells = cells      # the line's symbols, reel 0 first


class ScatterWin:
    def __init__(self, symbol, locations, coins, free_games):
        self.symbol = symbol
        self.locations = locations  # (reel, row) of every cell showing it
        self.coins = coins
        self.free_games = free_games


class Outcome:
    def __init__(self, stops, window, lines, scatters):
        self.stops = stops
        self.window = window
        self.lines = lines
        self.scatters = scatters

    @property
    def win(self):
        return sum(w.coins for w in self.lines) + sum(s.coins for s in self.scatters)

    @property
    def free_games(self):
        return sum(s.free_games for s in self.scatters)

    def best_count(self):
        return max((w.count for w in self.lines), default=0)


def draw_stops(rng, game, reelset):
    return [rng.randrange(len(game.strips[sid])) for sid in reelset.reels]


def check_stops(game, reelset, stops):
    """None when stops fit the reelset's strips, else the reason."""
    if not isinstance(stops, list) or len(stops) != len(reelset.reels):
        return "one stop per reel"
    for sid, stop in zip(reelset.reels, stops):
        if not isinstance(stop, int) or isinstance(stop, bool) or not 0 <= stop < len(game.strips[sid]):
            return "stop %r outside strip %s" % (stop, sid)
    return None


def make_window(game, reelset, stops):
    """window[reel][row]: the symbols the reels land on."""
    out = []
    for sid, stop in zip(reelset.reels, stops):
        strip = game.strips[sid]
        out.append([strip[(stop + w) % len(strip)] for w in range(game.rows)])
    return out


def line_counts(cells, wilds, scatters):
    """Counts of one line read from reel 0 on, as the client reads its lines:
    a run ends at the first cell that is neither the line symbol nor a wild
    once a line symbol is fixed, or at a scatter before one is; wilds count
    for the line symbol, and a run of wilds alone counts for each wild kind.
    Returns (symbol -> count in the order first met, run length)."""
    line_symbol = None
    counts = OrderedDict()
    wild_count = 0
    run = 0
    for s in cells:
        if s != line_symbol and s not in wilds and (line_symbol is not None or s in scatters):
            break
        run += 1
        if line_symbol is None or s == line_symbol:
            counts[s] = counts.get(s, 0) + 1
        if s in wilds:
            wild_count += 1
        elif line_symbol is None:
            line_symbol = s
            counts.clear()
            counts[s] = 1
    if wild_count:
        if line_symbol is None:
            for s in counts:
                if s in wilds:
                    counts[s] = wild_count
        else:
            counts[line_symbol] += wild_count
    return counts, run


def pay_for(pays, count, cells):
    """The pay of `count` cells by the client's rule (one rule for every game
    file): the client holds a pay for 1 to `cells` cells (the reel count), a
    list shorter than that repeats its last pay, and a count past `cells`
    (scatters only) pays nothing."""
    if not pays or count <= 0 or count > cells:
        return 0
    return pays[min(count, len(pays)) - 1]


def best_pay(counts, paytable, cells):
    """(pay, symbol) of the best-paying count; ties keep the symbol met first,
    and nothing pays 0 or less."""
    best, chosen = 0, None
    for s, n in counts.items():
        pay = pay_for(paytable.get(s, []), n, cells)
        if pay > best:
            best, chosen = pay, s
    return best, chosen


def evaluate(game, reelset, stops, line_bet, with_features=True):
    return evaluate_window(game, reelset, stops, make_window(game, reelset, stops), line_bet, with_features)


def evaluate_window(game, reelset, stops, window, line_bet, with_features=True):
    """The outcome of a window (window[reel][row]) the reels show at `stops`:
    the landed one, or one a feature changed before it is paid."""
    lines = []
    for i, line in enumerate(game.paylines):
        cells = [window[r][row] for r, row in enumerate(line)]
        counts, _ = line_counts(cells, game.wilds, game.scatters)
        pay, symbol = best_pay(counts, reelset.paytable, len(reelset.reels))
        if pay > 0:
            lines.append(LineWin(i, symbol, counts[symbol], pay * line_bet, cells))
    total_bet = line_bet * len(game.paylines)
    unit = total_bet if game.scatter_pay == "total_bet" else line_bet
    scatters = []
    for symbol in game.names:
        if symbol not in game.scatters:
            continue
        locations = [(r, w) for r, col in enumerate(window) for w, s in enumerate(col) if s == symbol]
        n = len(locations)
        if n == 0:
            continue
        coins = pay_for(reelset.paytable.get(symbol, []), n, len(reelset.reels)) * unit
        free = 0
        feature = game.feature
        if with_features and feature is not None and symbol == feature.symbol and feature.free_games:
            free = feature.free_games[min(n, len(feature.free_games)) - 1]
        if coins > 0 or free > 0:
            scatters.append(ScatterWin(symbol, locations, coins, free))
    return Outcome(stops, window, lines, scatters)


def matches_block(game, outcome):
    """The answer's "matches": line keys "line" + 1-based number, scatter
    entry keys "<count>-<symbol>"; None when nothing won."""
    paylines = OrderedDict()
    for w in outcome.lines:
        rows = game.paylines[w.index]
        mask = ",".join("1" if r < w.count else "0" for r in range(len(rows)))
        paylines["line%d" % (w.index + 1)] = {
            "symbols": ",".join(w.cells),
            "symbols_location": ",".join("%d:%d" % (r, row) for r, row in enumerate(rows)),
            "matches": {"%d-%s" % (w.count, w.symbol): {"match_mask": mask, "coins": number_text(w.coins)}},
        }
    scatters = OrderedDict()
    for i, s in enumerate(outcome.scatters):
        n = len(s.locations)
        scatters["scatter%d" % (i + 1)] = {
            "symbols": ",".join(s.symbol for _ in s.locations),
            "symbols_location": ",".join("%d:%d" % loc for loc in s.locations),
            "matches": {"%d-%s" % (n, s.symbol): {"match_mask": ",".join("1" for _ in s.locations),
                                                  "coins": number_text(s.coins),
                                                  "extra_spins": str(s.free_games)}},
        }
    if not paylines and not scatters:
        return None
    block = {}
    if paylines:
        block["paylines"] = paylines
    if scatters:
        block["scatters"] = scatters
    return block


def paytable_text(paytable):
    """A paytable as the server sends it: symbol -> comma list of pays."""
    return {s: ",".join(str(p) for p in pays) for s, pays in paytable.items()}


def play_free_game(rng, game, f, line_bet, stops_for=None):
    """One free game of the running feature f, every reelset it spins:
    [(index, reelset, outcome, part fields, paid coins)], each outcome paid on
    the window the feature kind says the client shows. `stops_for(index,
    reelset)` gives scripted stops (a list, or a reason they do not fit) or
    None to draw them."""
    from . import features
    kind = features.module(game.feature)
    parts = []
    for i, rs in enumerate(game.feature.reelsets):
        rs = kind.free_reelset(game, f, i, rs)
        if not kind.spins(game, f, i):
            parts.append((i, rs, None, {}, 0))
            continue
        stops = stops_for(i, rs) if stops_for else None
        if isinstance(stops, str):
            return stops
        if stops is None:
            stops = draw_stops(rng, game, rs)
        landed = make_window(game, rs, stops)
        window, fields = kind.window(rng, game, f, i, rs, landed)
        if window is None:  # the kind pays this reelset nothing: it shows its window, no win
            outcome = Outcome(stops, landed, [], [])
        else:
            outcome = evaluate_window(game, rs, stops, window, line_bet,
                                      with_features=game.feature.retrigger and i == 0)
        more, paid = kind.part(rng, game, f, i, rs, outcome)
        fields = dict(fields)
        fields.update(more)
        parts.append((i, rs, outcome, fields, paid))
    return parts


def simulate(game, spins, line_bet, rng):
    """Plays `spins` paid spins, every free game they win played out by the
    feature's rules; (coins bet, coins won)."""
    from . import features
    kind = features.module(game.feature)
    bet = line_bet * len(game.paylines)
    staked = won = 0
    for _ in range(spins):
        staked += bet
        outcome = evaluate(game, game.base, draw_stops(rng, game, game.base), line_bet)
        won += outcome.win
        if game.feature is None or outcome.free_games <= 0:
            continue
        f = {"id": "sim", "left": outcome.free_games, "done": 0, "total": outcome.win, "line_bet": line_bet,
             "positions": {}}
        kind.award(rng, game, f, outcome)
        while f["left"] > 0:
            extra = 0
            for _, _, o, _, paid in play_free_game(rng, game, f, line_bet):
                if o is None:
                    continue
                won += paid
                f["total"] += paid
                extra += o.free_games
            _, credit = kind.feature_credit(rng, game, f)
            won += credit
            f["total"] += credit
            f["left"] += extra - 1
            f["done"] += 1
    return staked, won
