"""The game folders "games/<key>/...": game session, spin, feature spin,
paytable, gamble turn and settlement, awards; the strip fetch
"a/get_reels.php". Outcomes come from the game's data file (gamedata) drawn
with the server's seeded generator, or from scripted stops set over control;
wins are always computed (reelmath) and every coin moves through the ledger.

Per player and game the server keeps the game's progress: the session id the
last session start issued (older ids are refused), where the reels stand, the
running feature and the win open to the gamble. A normal spin's win stays open
to the gamble until the next normal spin or a settlement credits it; the win
of a spin that wins free games, and every free game's win, is credited at
once."""

import json

from . import features, judge, ledger, news, race, reelmath
from .protocol import number_text
from .routing import PLAYER, Reply, Route

GAME = r"games/(?P<game>[^/]+)/"
SUITS = "CHDS"            # card codes: rank then suit, as the client's card view reads them
RANKS = "23456789TJQKA"
RED = "HD"
MAX_GAMBLE_WINS = 5       # turns that may be won in a row
HISTORY_KEEP = 8          # drawn suits kept in the gamble history
BET_SLACK = 0.005         # coins: the bet is written with two decimals


# ---- progress -----------------------------------------------------------------

def _game(call):
    key = call.match.group("game") if call.match else ""
    return call.app.games.get(key)


def _progress(call, game):
    games = call.player.games
    p = games.get(game.key)
    if p is None:
        stops = reelmath.draw_stops(call.state.rng, game, game.base)
        p = {"session": None, "line_bet": game.default_line_bet,
             "last": {"reels": list(game.base.reels), "stops": stops},
             "feature": None, "gamble": None, "spins": 0, "features": 0, "awards": {}}
        games[game.key] = p
    return p


def _open_session(call):
    """(game, progress) of a call naming the current game session, or the Reply refusing it."""
    game = _game(call)
    if game is None:
        return None, Reply.fail("unknown game")
    p = _progress(call, game)
    sid = call.form.get("game_session_id", "")
    if not sid or sid != p["session"]:
        return None, Reply.fail("invalid game session")
    return (game, p), None


def _next_spin_id(call):
    call.state.next_spin += 1
    return str(call.state.next_spin)


def _parse_bet(text):
    """A decimal text with "." (or none); None for anything else."""
    text = (text or "").strip()
    if not text or text.count(".") > 1 or not text.replace(".", "", 1).isdigit():
        return None
    return float(text)


def _csv(values):
    return ",".join(str(v) for v in values)


# ---- records of the answers ------------------------------------------------------

def _feature_block(f, kind, where):
    block = {"feature_id": f["id"], "spins_left": str(f["left"]), "spins_done": str(f["done"]),
             "paytable_and_feature_win": number_text(f["total"])}
    block.update(kind.feature_fields(f, where))
    unlock = f.get("unlock")
    if unlock is not None:
        # Per reelset that starts closed: 1 in the answer of the free game after which it opens.
        block["spins_to_next_reelset"] = {str(i): unlock[i] - f["done"] + 1 for i in range(1, len(unlock))}
    return block


def _still_part(game, rs, stops, spin_id):
    """A closed reelset's part of a staged free game: it stands where it is and wins nothing."""
    return {"stop_stops": _csv(stops), "stop_reels": _csv(rs.reels), "spin_id": spin_id,
            "valid_line_bets": _csv(number_text(b) for b in game.line_bets), "paytable_win": 0}


def _gamble_block(g):
    return {"spin_id": g["spin_id"], "gamble_balance": g["balance"], "gamble_started": g["started"],
            "gamble_history": dict(g["history"]), "gamble_card": g["card"], "finished": g["finished"]}


def _spin_data(game, rs, outcome, spin_id):
    d = {"stop_stops": _csv(outcome.stops), "stop_reels": _csv(rs.reels), "spin_id": spin_id,
         "valid_line_bets": _csv(number_text(b) for b in game.line_bets),
         "paytable_win": outcome.win}
    block = reelmath.matches_block(game, outcome)
    if block is not None:
        d["matches"] = block
    return d


def _outcome(call, game, rs, line_bet, slot, with_features=True, fallback=None):
    """(outcome, None), or (None, reason) when scripted stops do not fit. The
    stops are scripted when a test set some for this game, else `fallback`
    when given, else drawn."""
    stops = call.app.outcomes.take(game.key, slot)
    if stops is None:
        stops = fallback
    if stops is None:
        stops = reelmath.draw_stops(call.state.rng, game, rs)
    else:
        reason = reelmath.check_stops(game, rs, stops)
        if reason:
            return None, "scripted stops do not fit: " + reason
    return reelmath.evaluate(game, rs, stops, line_bet, with_features), None


# ---- settling ---------------------------------------------------------------------

_credit = race.credit_win


def _close_gamble(p):
    """The open win's gamble ends; a paid spin may still name its spin once."""
    if p["gamble"] is not None:
        p["closed_gamble"] = p["gamble"]["spin_id"]
    p["gamble"] = None


def _settle_gamble(call, p):
    g = p["gamble"]
    if g is None:
        return
    _close_gamble(p)
    if g["balance"] > 0:
        _credit(call, "gamble" if g["started"] else "win", g["balance"], g["spin_id"])


def _award_check(call, game, p, win=0.0, total_bet=0.0):
    for a in game.awards:
        state = p["awards"].setdefault(a["id"], {"won": False, "time": 0})
        if state["won"]:
            continue
        rule, n = next(iter(a["when"].items()))
        met = (rule == "spins" and p["spins"] >= n) or (rule == "features" and p["features"] >= n) or \
              (rule == "win_times_bet" and total_bet > 0 and win >= n * total_bet)
        if not met:
            continue
        t = call.state.unique_time()
        state["won"], state["time"] = True, t
        coins = float(a.get("coins", 0))
        if coins:
            ledger.post(call.player, "award", coins, a["id"])
        data = {"type": a.get("type", "award"), "name": a.get("name", a["id"]), "game_name": a["id"], "coins": coins}
        call.player.events.append({"key": str(t), "game": game.key, "created_time": t, "priority": 0,
                                   "event": "award", "data": json.dumps(data)})


# ---- endpoints --------------------------------------------------------------------

def _playable(call, game):
    """None when the player may play the game now, else why not."""
    listed = call.state.games.get(game.key)
    if listed is None or not listed.get("available", True) or not listed.get("enabled", True):
        return "game not available"
    need = int(listed.get("min_level", 1))
    if call.player.level()[0] < need:
        return "game locked until level %d" % need
    return None


def game_session(call):
    game = _game(call)
    if game is None:
        return Reply.fail("unknown game")
    refused = _playable(call, game) or judge.fields_rule(call, "game_session.php", [])
    if refused:
        return Reply.fail(refused)
    p = _progress(call, game)
    p["session"] = call.state.token(12)
    res = {
        "game_session_id": p["session"],
        "reels": _csv(game.strip_ids()),
        "start_stops": _csv(p["last"]["stops"]),
        "start_reels": _csv(p["last"]["reels"]),
        "line_bet": number_text(p["line_bet"]),
        "valid_line_bets": _csv(number_text(b) for b in game.line_bets),
        "paylines": {str(i + 1): {"name": str(i + 1), "value": _csv(line)} for i, line in enumerate(game.paylines)},
    }
    f = p["feature"]
    if f is not None:
        kind = features.module(game.feature)
        block = _feature_block(f, kind, "session")
        # Only the reelsets the feature plays on have a place to resume at.
        pos = {i: v for i, v in f["positions"].items() if kind.has_part(game, f, int(i))}
        if game.feature.multi:
            block["start_reels"] = {i: _csv(v["reels"]) for i, v in pos.items()}
            block["start_stops"] = {i: _csv(v["stops"]) for i, v in pos.items()}
        else:
            block["start_reels"] = _csv(pos["0"]["reels"])
            block["start_stops"] = _csv(pos["0"]["stops"])
        if f.get("counters") is not None:
            # The feature's win so far ("paytable_and_feature_win") holds these.
            block["reelset_win_counters"] = {i: number_text(v) for i, v in f["counters"].items()}
        res["unfinished_feature"] = block
    if p["gamble"] is not None:
        res["unfinished_gamble"] = _gamble_block(p["gamble"])
    return Reply({"res": res})


def spin(call):
    opened, refused = _open_session(call)
    if refused:
        return refused
    game, p = opened
    g = p["gamble"]
    named = call.form.get("finish_previous_spin_gamble")
    finishing = ["finish_previous_spin_gamble"] if g is not None or named is not None else []
    refused = judge.fields_rule(call, "spin.php", ["game_session_id"] + finishing + ["line_bet"])
    if refused is None and g is not None and named != g["spin_id"]:
        refused = "finish_previous_spin_gamble must name the spin of the open win, %s" % g["spin_id"]
    if refused is None and g is None and named is not None and named != p.get("closed_gamble"):
        refused = "finish_previous_spin_gamble names no win of this game"
    refused = refused or judge.line_bet_rule(call.form.get("line_bet", ""), game.line_bets)
    if refused:
        return Reply.fail(refused)
    if p["feature"] is not None:
        return Reply.fail("feature in progress")
    line_bet = _parse_bet(call.form.get("line_bet"))
    total_bet = line_bet * len(game.paylines)
    max_bet = call.player.level()[3]
    if total_bet > max_bet:
        return Reply.fail("total bet %s above the level's maximum bet of %s" %
                          (number_text(total_bet), number_text(max_bet)))
    # The open win is credited before the bet is taken: it may pay for it.
    _settle_gamble(call, p)
    if call.player.balance < total_bet:
        return Reply.fail("insufficient balance")
    # --feature-first: a player's first paid spin of the game wins its feature.
    first = list(game.trigger_stops) if game.trigger_stops and p["spins"] == 0 and \
        getattr(call.app.settings, "feature_first", False) else None
    outcome, reason = _outcome(call, game, game.base, line_bet, "base", fallback=first)
    if reason:
        return Reply.fail(reason)
    spin_id = _next_spin_id(call)
    ledger.post(call.player, "bet", -total_bet, spin_id)
    features.module(game.feature).on_paid_spin(call, game, p, total_bet)
    call.player.total_spins += 1
    level_before = call.player.level()[0]
    call.player.points += int(total_bet)
    news.points_added(call, level_before)
    news.paid_spin(call, game.key, total_bet)
    p["spins"] += 1
    p["line_bet"] = line_bet
    p["last"] = {"reels": list(game.base.reels), "stops": outcome.stops}
    res = _spin_data(game, game.base, outcome, spin_id)
    staged = game.feature is not None and game.feature.unlock_after is not None
    if staged:
        res["potential_free_spins"] = str(game.feature.potential_free_spins)
    free = outcome.free_games if game.feature is not None else 0
    if free > 0:
        p["features"] += 1
        _credit(call, "win", outcome.win, spin_id)
        if game.feature.multi or features.module(game.feature).keeps_base:
            # The feature's reelsets stand where they were drawn until their first free game.
            positions = {str(i): {"reels": list(rs.reels), "stops": reelmath.draw_stops(call.state.rng, game, rs)}
                         for i, rs in enumerate(game.feature.reelsets)}
        else:
            positions = {"0": dict(p["last"])}
        p["feature"] = {"id": spin_id, "left": free, "done": 0, "total": outcome.win, "line_bet": line_bet,
                        "positions": positions}
        if staged:
            p["feature"]["unlock"] = list(game.feature.unlock_after)
            p["feature"]["counters"] = {str(i): 0.0 for i in range(len(game.feature.reelsets))}
        kind = features.module(game.feature)
        kind.award(call.state.rng, game, p["feature"], outcome)
        kind.on_trigger(call, game, p, p["feature"])
        res["feature"] = _feature_block(p["feature"], kind, "award")
    elif outcome.win > 0:
        p["gamble"] = {"spin_id": spin_id, "balance": outcome.win, "started": 0, "history": {},
                       "card": _draw_card(call), "finished": False, "wins": 0}
        res["unfinished_gamble"] = _gamble_block(p["gamble"])
    _award_check(call, game, p, outcome.win, total_bet)
    return Reply({"res": res})


def _open_feature(call):
    """(game, progress, feature) of a call naming the current session and its running feature, or the Reply refusing it."""
    opened, refused = _open_session(call)
    if refused:
        return None, refused
    game, p = opened
    f = p["feature"]
    if f is None:
        return None, Reply.fail("no feature running")
    if call.form.get("feature_id", "") != f["id"]:
        return None, Reply.fail("invalid feature id")
    return (game, p, f), None


def feature_spin(call):
    opened, refused = _open_feature(call)
    if refused:
        return refused
    game, p, f = opened
    refused = judge.fields_rule(call, "feature_spin.php", ["game_session_id", "line_bet", "feature_id"]) or \
        judge.line_bet_rule(call.form.get("line_bet", ""), game.line_bets)
    if refused:
        return Reply.fail(refused)
    kind = features.module(game.feature)
    # A free game the feature cannot play yet (its choice not made) settles nothing.
    refusal = kind.refuse_spin(game, f)
    if refusal:
        return Reply.fail(refusal)
    _settle_gamble(call, p)
    # Scripted stops are spent per reelset in index order, also by a reelset that stands still.
    scripted = {i: call.app.outcomes.take(game.key, str(i)) for i in range(len(game.feature.reelsets))}

    def stops_for(i, rs):
        stops = scripted[i]
        reason = reelmath.check_stops(game, rs, stops) if stops is not None else None
        return "scripted stops do not fit: " + reason if reason else stops

    refused = kind.on_free_game(call, game, p, f)
    if refused:
        return Reply.fail(refused)
    played = reelmath.play_free_game(call.state.rng, game, f, f["line_bet"], stops_for)
    # A reelset the feature does not play on has no part at all.
    played = [p for p in played if isinstance(played, str) or kind.has_part(game, f, p[0])] \
        if not isinstance(played, str) else played
    if isinstance(played, str):
        return Reply.fail(played)
    spin_id = _next_spin_id(call)
    parts = {}
    won = extra = 0
    for i, rs, outcome, fields, paid in played:
        if outcome is None:
            parts[str(i)] = _still_part(game, rs, f["positions"][str(i)]["stops"], spin_id)
            continue
        f["positions"][str(i)] = {"reels": list(rs.reels), "stops": outcome.stops}
        parts[str(i)] = _spin_data(game, rs, outcome, spin_id)
        parts[str(i)].update(fields)
        # What the part pays: its window's win and whatever its feature adds, once, here.
        parts[str(i)]["paytable_win"] = paid
        won += paid
        extra += outcome.free_games
        if f.get("counters") is not None:
            f["counters"][str(i)] += paid
    credit_fields, credit = kind.feature_credit(call.state.rng, game, f)
    parts["0"].update(credit_fields)
    f["left"] += extra - 1
    f["done"] += 1
    f["total"] += won + credit
    if won:
        _credit(call, "win", won, spin_id)
    if credit:
        _credit(call, "feature", credit, spin_id)
    call.player.total_spins += 1
    if not game.feature.multi and not kind.keeps_base:
        p["last"] = dict(f["positions"]["0"])
    kind.on_free_spin(call, game, p, f, parts["0"], spin_id)
    # The free-games count travels with the first reelset's part only.
    parts["0"]["feature"] = _feature_block(f, kind, "spin")
    if f["left"] <= 0:
        p["feature"] = None
    _award_check(call, game, p)
    return Reply({"res": parts if game.feature.multi else parts["0"]})


def feature_choose(call):
    """A choice the feature offers ("choice" and the kind's own fields), taken by the game's kind."""
    opened, refused = _open_feature(call)
    if refused:
        return refused
    game, _, f = opened
    data, reason = features.module(game.feature).choose(call.state.rng, game, f, call.form)
    if reason:
        return Reply.fail(reason)
    return Reply(data)


def paytable(call):
    opened, refused = _open_session(call)
    if refused:
        return refused
    broken = judge.fields_rule(call, "paytable.php", ["game_session_id"])
    if broken:
        return Reply.fail(broken)
    game, _ = opened
    feature = game.feature.reelsets[0].paytable if game.feature else game.base.paytable
    return Reply({"paytable": {"game_paytable": reelmath.paytable_text(game.base.paytable),
                               "feature_paytable": reelmath.paytable_text(feature)}})


def _draw_card(call):
    scripted = call.app.cards.take()
    if scripted is not None:
        return scripted
    rng = call.state.rng
    return rng.choice(RANKS) + rng.choice(SUITS)


def valid_card(code):
    return isinstance(code, str) and len(code) == 2 and code[0] in RANKS and code[1] in SUITS


def _open_gamble(call, p):
    g = p["gamble"]
    if g is None or call.form.get("spin_id", "") != g["spin_id"]:
        return None
    return g


def gamble_spin(call):
    opened, refused = _open_session(call)
    if refused:
        return refused
    _, p = opened
    broken = judge.fields_rule(call, "spin_gamble.php", ["game_session_id", "spin_id", "bet", "choice", "type"]) or \
        judge.stake_rule(call.form.get("bet"))
    if broken:
        return Reply.fail(broken)
    g = _open_gamble(call, p)
    if g is None:
        return Reply.fail("no open gamble")
    if g["finished"]:
        return Reply.fail("gamble finished")
    stake = _parse_bet(call.form.get("bet"))
    if stake is None or abs(stake - g["balance"]) > BET_SLACK:
        return Reply.fail("bet does not match the open win")
    kind, choice = call.form.get("type", ""), call.form.get("choice", "")
    valid = (kind == "colours" and choice in ("R", "B")) or (kind == "suits" and choice in SUITS) or \
            (kind == "" and choice == "")
    if not valid:
        return Reply.fail("invalid choice")
    before = g["balance"]
    card = _draw_card(call)
    g["started"] = 1
    if kind == "":
        # Beat the dealer: the drawn card against the dealer's, by rank.
        dealer = g["card"] or _draw_card(call)
        mine, theirs = RANKS.index(card[0]), RANKS.index(dealer[0])
        outcome = "won" if mine > theirs else ("redraw" if mine == theirs else "lost")
        server_choice = card
        factor = 2
        next_card = _draw_card(call)
    else:
        suit = card[1]
        hit = (suit in RED) == (choice == "R") if kind == "colours" else suit == choice
        outcome = "won" if hit else "lost"
        server_choice = suit
        factor = 2 if kind == "colours" else 4
        next_card = card
        history = {str(int(k) + 1): v for k, v in g["history"].items() if int(k) + 1 < HISTORY_KEEP}
        history["0"] = suit
        g["history"] = dict(sorted(history.items(), key=lambda kv: int(kv[0])))
    if outcome == "won":
        g["balance"] = before * factor
        g["wins"] += 1
        g["finished"] = g["wins"] >= MAX_GAMBLE_WINS
    elif outcome == "lost":
        g["balance"] = 0.0
        g["finished"] = True
    g["card"] = next_card
    res = {"win": number_text(g["balance"] - before if outcome == "won" else 0),
           "winner": {"won": "1", "lost": "0", "redraw": ""}[outcome],
           "gamble_balance": number_text(g["balance"]), "server_choice": server_choice,
           "gamble_card": next_card, "gamble_history": dict(g["history"]), "finished": g["finished"]}
    if outcome == "lost":
        _close_gamble(p)  # nothing left to credit
    return Reply({"res": res})


def gamble_finish(call):
    opened, refused = _open_session(call)
    if refused:
        return refused
    _, p = opened
    broken = judge.fields_rule(call, "spin_gamble_finish.php", ["game_session_id", "spin_id"])
    if broken:
        return Reply.fail(broken)
    g = _open_gamble(call, p)
    if g is None:
        return Reply.fail("no open gamble")
    _settle_gamble(call, p)
    return Reply({})


def awards(call):
    opened, refused = _open_session(call)
    if refused:
        return refused
    broken = judge.fields_rule(call, "get_awards.php", ["game_session_id"])
    if broken:
        return Reply.fail(broken)
    game, p = opened
    res = {}
    for a in game.awards:
        state = p["awards"].get(a["id"], {"won": False, "time": 0})
        res[a["id"]] = {"type": a.get("type", "award"), "name": a.get("name", a["id"]), "game_name": a["id"],
                        "coins": float(a.get("coins", 0)), "won": state["won"], "won_time": state["time"]}
    return Reply({"res": res})


def get_reels(call):
    broken = judge.fields_rule(call, "a/get_reels.php", ["reels"])
    if broken:
        return Reply.fail(broken)
    wanted = [r.strip() for r in call.form.get("reels", "").split(",") if r.strip()]
    if not wanted:
        return Reply.fail("no reels asked")
    repeated = sorted({r for r in wanted if wanted.count(r) > 1})
    if repeated:
        return Reply.fail("strip ids must each be asked once: %s repeated" % ", ".join(repeated))
    reels = {}
    for sid in wanted:
        strip = None
        for game in call.app.games.values():
            strip = game.strips.get(sid, strip)
        if strip is None:
            return Reply.fail("unknown reel " + sid)
        reels[sid] = {"Reel_ID": sid, "Reel": _csv(strip)}
    return Reply({"reels": reels})


POST = ("POST",)
ROUTES = [Route("a/get_reels.php", get_reels, PLAYER, POST)]
PATTERNS = [
    (GAME + r"game_session\.php", game_session),
    (GAME + r"spin\.php", spin),
    (GAME + r"feature_spin\.php", feature_spin),
    (GAME + r"feature_choose\.php", feature_choose),
    (GAME + r"paytable\.php", paytable),
    (GAME + r"spin_gamble\.php", gamble_spin),
    (GAME + r"spin_gamble_finish\.php", gamble_finish),
    (GAME + r"get_awards\.php", awards),
]


def register(router):
    for route in ROUTES:
        router.add(route)
    for pattern, handler in PATTERNS:
        router.add_pattern(pattern, handler, PLAYER, POST)


class ScriptedOutcomes:
    """Stops for the next spins of a game, set by tests that need an exact
    outcome: each item is a list of stops (the base reelset, or reelset 0 of a
    feature) or an object of such lists keyed "base", "0", "1", ..."""

    def __init__(self):
        self._queues = {}

    def set(self, game, items):
        self._queues[game] = list(items)

    def take(self, game, slot):
        q = self._queues.get(game)
        if not q:
            return None
        item = q[0]
        if isinstance(item, dict):
            stops = item.pop(slot, None)
            if not item:
                q.pop(0)
            return stops
        if slot not in ("base", "0"):
            return None
        q.pop(0)
        return item

    def take_extra(self, game, key):
        """A game's own scripted value (features/) under `key` of the next
        item, or None; taken only when that item names it."""
        q = self._queues.get(game)
        if not q or not isinstance(q[0], dict) or key not in q[0]:
            return None
        value = q[0].pop(key)
        if not q[0]:
            q.pop(0)
        return value

    def clear(self):
        self._queues.clear()


class ScriptedCards:
    """The next gamble cards the server draws, in order, set by tests that name
    exact draws. A win open to the gamble draws its first card (the dealer's
    in beat the dealer); a colour or suit turn draws the card it shows; a
    beat-the-dealer turn draws the player's card, then the next dealer's card."""

    def __init__(self):
        self._queue = []

    def set(self, cards):
        self._queue = list(cards)

    def take(self):
        return self._queue.pop(0) if self._queue else None

    def clear(self):
        self._queue.clear()
