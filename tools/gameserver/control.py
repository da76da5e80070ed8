"""Control endpoints for tests, under "/_control/". JSON in, JSON out; they
are not client requests and do not enter the request log."""

import json

from . import bonuses, bundles, ledger, people, race, reelmath
from .faults import check_fault, check_script
from .state import DAY_US, now_us


class ControlError(Exception):
    pass


def _player(app, body):
    st = app.state
    pid = body.get("player_id")
    if pid is not None:
        p = st.players.get(str(pid))
        if p is None:
            raise ControlError("no player " + str(pid))
        return p
    p = st.latest_player()
    if p is None:
        raise ControlError("no player yet")
    return p


def _player_view(p):
    level = p.level()
    return {"player_id": p.player_id, "device_player_key": p.key, "name": p.name,
            "balance": p.balance, "points": p.points, "level": level[0],
            "total_spins": p.total_spins, "social_id": p.social_id,
            "messages": len(p.messages), "events": len(p.events),
            "message_times": [m["Created_Time"] for m in p.messages],
            "event_times": [e["created_time"] for e in p.events],
            "system_read_upto": p.system_read_upto, "client_state": p.client_state,
            "logged_in": p.login_session is not None or p.login_elsewhere}


def _number(body, key, kind=float):
    try:
        return kind(body[key])
    except (TypeError, ValueError):
        raise ControlError(key + " must be a number")


def player(app, body):
    """Creates a player (create: true, optional device_player_key) or changes one."""
    st = app.state
    if body.get("create"):
        key = body.get("device_player_key")
        if key is not None and (not isinstance(key, str) or not key or st.player_by_key(key)):
            raise ControlError("device_player_key must be a new non-empty text")
        p = st.new_player(key)
    else:
        p = _player(app, body)
    if "balance" in body:
        ledger.set_balance(p, _number(body, "balance"))
    if "points" in body:
        p.points = _number(body, "points", int)
    if "total_spins" in body:
        p.total_spins = _number(body, "total_spins", int)
    if "name" in body:
        p.name = str(body["name"])
    if "login_elsewhere" in body:
        p.login_elsewhere = bool(body["login_elsewhere"])
    if "wheel" in body:
        w = body["wheel"]
        if not isinstance(w, dict) or any(k not in p.wheel or not isinstance(v, int) for k, v in w.items()):
            raise ControlError("wheel takes whole numbers for " + ", ".join(p.wheel))
        p.wheel.update(w)
    st.save()
    return {"player": _player_view(p)}


def message(app, body):
    """A player message, or with system: true a message for every player."""
    st = app.state
    created = st.unique_time(body.get("created_time"))
    m = {"key": str(created), "Created_Time": created,
         "Expiry_Time": int(body.get("expiry_time", created + 7 * DAY_US)),
         "Subject": str(body.get("subject", "")), "Priority": int(body.get("priority", 0)),
         "Message": str(body.get("message", "")), "Delay": float(body.get("delay", 0))}
    if body.get("system"):
        st.system_messages.append(m)
    else:
        _player(app, body).messages.append(m)
    st.save()
    return {"created_time": created}


def event(app, body):
    """A game event; due_in (seconds) makes it due later. data may be a JSON
    value, sent as its JSON text."""
    st = app.state
    if not isinstance(body.get("game"), str) or not isinstance(body.get("event"), str):
        raise ControlError("event needs game and event texts")
    at = body.get("created_time")
    if at is None and "due_in" in body:
        at = now_us() + int(_number(body, "due_in") * 1e6)
    created = st.unique_time(at)
    data = body.get("data", "")
    e = {"key": str(created), "game": body["game"], "created_time": created,
         "priority": int(body.get("priority", 0)), "event": body["event"],
         "data": data if isinstance(data, str) else json.dumps(data)}
    _player(app, body).events.append(e)
    st.save()
    return {"created_time": created}


def meta(app, body):
    """Members that replace the computed ones in every player answer; null
    leaves a member out, {"clear": true} drops all overrides."""
    if body.get("clear"):
        app.state.meta_overrides = {}
    else:
        app.state.meta_overrides.update(body)
    return {"meta": app.state.meta_overrides}


def config(app, body):
    servers = body.get("servers")
    if not isinstance(servers, list) or not all(isinstance(s, str) and s for s in servers):
        raise ControlError("servers must be a list of texts: self, closed, silent or a URL")
    app.state.config_servers = list(servers)
    return {"servers": app.config_urls()}


def fault(app, body):
    reason = check_fault(body)
    if reason:
        raise ControlError(reason)
    return {"fault": app.faults.add(body).describe()}


def script(app, body):
    reason = check_script(body)
    if reason:
        raise ControlError(reason)
    app.scripts.set(body["path"], body["answers"], body.get("repeat", False))
    return {"path": body["path"]}


def outcomes(app, body):
    """Stops of the next spins of a game (see handlers_game.ScriptedOutcomes)."""
    game = app.games.get(body.get("game"))
    items = body.get("stops")
    if game is None:
        raise ControlError("unknown game " + str(body.get("game")))
    def stops_ok(s):
        return isinstance(s, list) and len(s) == game.reels and all(isinstance(v, int) for v in s)
    # A game's feature module (features/) may take scripted values of its own beside the stops.
    from . import features
    extras = getattr(features.module(game.feature), "SCRIPT_KEYS", ())
    if not isinstance(items, list) or not all(
            stops_ok(i) or (isinstance(i, dict) and i and all(stops_ok(v) or k in extras for k, v in i.items()))
            for i in items):
        raise ControlError("stops is a list of stop lists (one whole number per reel) or of objects of them")
    app.outcomes.set(game.key, items)
    return {"game": game.key, "queued": len(items)}


def gamble_cards(app, body):
    """The next gamble cards drawn, in order (see handlers_game.ScriptedCards)."""
    from .handlers_game import valid_card
    cards = body.get("cards")
    if not isinstance(cards, list) or not all(valid_card(c) for c in cards):
        raise ControlError("cards is a list of card codes: rank (2-9, T, J, Q, K, A) then suit (C, H, D, S)")
    app.cards.set(cards)
    return {"queued": len(cards)}


def ledger_view(app, query):
    """One player's ledger; with "all", the check of every player's (its entries add up to the balance)."""
    if query.get("all"):
        return {"ledgers": ledger.check_all(app.state.players.values())}
    return {"ledger": ledger.view(_player(app, query))}


def evaluate(app, body):
    """Pays windows as spins would, without playing: {"game", "reelset" ("base"
    or a feature reelset's index), "stops": [[...], ...], "line_bet"} ->
    {"outcomes": [{"win", "lines": [{"line", "symbol", "count", "coins"}],
    "scatters": [{"symbol", "count", "coins"}]}]}. Test tooling: the client's
    evaluation is held against it."""
    game = app.games.get(str(body.get("game", "")))
    if game is None:
        raise ControlError("unknown game")
    which = str(body.get("reelset", "base"))
    if which == "base":
        rs = game.base
    elif game.feature is not None and which.isdigit() and int(which) < len(game.feature.reelsets):
        rs = game.feature.reelsets[int(which)]
    else:
        raise ControlError("reelset is base or the index of a feature reelset")
    line_bet = _number(body, "line_bet") if "line_bet" in body else 1.0
    out = []
    for stops in body.get("stops") or []:
        reason = reelmath.check_stops(game, rs, stops)
        if reason:
            raise ControlError(reason)
        o = reelmath.evaluate(game, rs, stops, line_bet, with_features=False)
        out.append({"win": o.win,
                    "lines": [{"line": w.index, "symbol": w.symbol, "count": w.count, "coins": w.coins}
                              for w in o.lines],
                    "scatters": [{"symbol": w.symbol, "count": len(w.locations), "coins": w.coins}
                                 for w in o.scatters]})
    return {"outcomes": out}


def reset(app, body):
    app.state.reset()
    app.faults.clear()
    app.scripts.clear()
    app.outcomes.clear()
    app.cards.clear()
    app.log.clear()
    app.state.save()
    return {}


def state_view(app, query):
    st = app.state
    return {
        "players": [_player_view(p) for p in st.players.values()],
        "purchases": [p.to_json() for p in st.purchases.values()],
        "sessions": [{"sid": s.sid, "device_authed": s.device_authed, "udid": s.udid,
                      "player_id": s.player_id, "revoked": s.revoked} for s in st.sessions.values()],
        "slots_log": list(st.slots_log),
        "faults": app.faults.describe(),
    }


def log_view(app, query):
    try:
        since = int(query.get("since", "0"))
    except ValueError:
        raise ControlError("since must be a number")
    return {"entries": app.log.since(since)}


POSTS = {
    "player": player, "message": message, "event": event, "meta": meta, "config": config,
    "fault": fault, "script": script, "reset": reset, "outcomes": outcomes,
    "outcomes/clear": lambda app, body: (app.outcomes.clear(), {})[1],
    "gamble_cards": gamble_cards,
    "fault/clear": lambda app, body: (app.faults.clear(), {})[1],
    "script/clear": lambda app, body: (app.scripts.clear(), {})[1],
    "log/clear": lambda app, body: (app.log.clear(), {})[1],
}
POSTS.update(race.CONTROL)
POSTS.update(bonuses.CONTROL)
POSTS.update(bundles.CONTROL)
POSTS.update(people.CONTROL)


def inbox_message(app, body):
    """An inbox message for a player (the latest by default): subject, message, coins."""
    p = _player(app, body)
    created = app.state.unique_time()
    m = {"ID": str(body.get("id", created)), "Created_Time": str(created),
         "Expiry_Time": str(created + 7 * DAY_US), "Subject": str(body.get("subject", "Notify Player")),
         "Priority": int(body.get("priority", 0)), "Message": str(body.get("message", "")),
         "Coins": float(body.get("coins", 0)), "Feature": "", "From_Player_ID": int(body.get("from", 0)),
         "From_Name": str(body.get("from_name", "")), "From_FB_ID": ""}
    p.inbox.append(m)
    return {"id": m["ID"]}


def game_entry(app, body):
    """Changes a game of the games list: "min_level", "available", "enabled"."""
    entry = app.state.games.get(str(body.get("game", "")))
    if entry is None:
        raise ControlError("no game " + str(body.get("game")))
    if "min_level" in body:
        entry["min_level"] = _number(body, "min_level", int)
    for flag in ("available", "enabled"):
        if flag in body:
            entry[flag] = bool(body[flag])
    return {"game": dict(entry)}


POSTS["inbox"] = inbox_message
POSTS["game"] = game_entry
POSTS["evaluate"] = evaluate
GETS = {"state": state_view, "log": log_view, "ledger": ledger_view}
GETS.update(people.CONTROL_GETS)


def handle(app, method, name, query, body):
    """(HTTP status, JSON value). "stop" is handled by the server."""
    table = GETS if method == "GET" else POSTS
    op = table.get(name)
    if op is None:
        return 404, {"error": "unknown control " + method + " " + name}
    if method == "POST" and not isinstance(body, dict):
        return 400, {"error": "body must be a JSON object"}
    try:
        with app.state.lock:
            return 200, op(app, body if method == "POST" else query)
    except ControlError as e:
        return 400, {"error": str(e)}
    except (TypeError, ValueError) as e:
        return 400, {"error": str(e)}
