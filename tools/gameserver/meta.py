"""The meta block: the call's status and the player's snapshot. Numbers the
client parses from texts (stats, info) are sent as texts."""

import time

from . import bonuses, news, wheel
from .protocol import number_text
from .state import LEVELS, now_us


def base_meta(status="ok", reason="", request_id=None, next_request_id=None):
    t = now_us()
    meta = {
        "status": status,
        "status_reason": reason,
        "UTC": time.strftime("%Y-%m-%d %H:%M:%S", time.gmtime(t / 1e6)),
        "time": t,
    }
    if request_id is not None:
        meta["request_id"] = request_id
    if next_request_id is not None:
        meta["next_request_id"] = next_request_id
    return meta


def stats(player):
    level, name, lower, max_bet = player.level()
    index = level - 1
    top = index == len(LEVELS) - 1
    nxt = None if top else LEVELS[index + 1]
    prev = LEVELS[index - 1] if index > 0 else None
    return {
        "Current_Level": str(level),
        "Current_Level_Name": name,
        "Maximum_Bet": number_text(max_bet),
        "Next_Level": "" if top else str(nxt[0]),
        "Next_Level_Name": "" if top else nxt[1],
        "Prev_Level_Name": prev[1] if prev else "",
        "Lower_Points_Limit": str(lower),
        "User_Points": str(player.points),
        "Points_To_Advance": str(lower if top else nxt[2]),
        "Total_Spins": str(player.total_spins),
        "Balance_Coins": number_text(player.balance),
    }


def info(player):
    return {
        "Name": player.name,
        "Facebook_Connected": "1" if player.social_id else "0",
        "Facebook_Logged_In": "1" if player.social_id and player.social_logged_in else "0",
        "Friends_Updated_Time": "0",
        "Facebook_Email_Opt_In": "1" if player.email_opt_in else "0",
        "Facebook_Email_Opt_In_Bonus": "0",
        "Facebook_First_Login_Bonus": "0",
        "Apple_Connected": "0",
    }


def _message(m):
    return {k: m[k] for k in ("Created_Time", "Expiry_Time", "Subject", "Priority", "Message", "Delay")}


def messages(state, player, now):
    """Unexpired player messages, and the system messages newer than the last
    one the player acknowledged."""
    player.messages = [m for m in player.messages if m["Expiry_Time"] >= now]
    mine = {m["key"]: _message(m) for m in player.messages}
    system = {m["key"]: _message(m) for m in state.system_messages
              if m["Expiry_Time"] >= now and m["Created_Time"] > player.system_read_upto}
    return mine, system


def game_events(player):
    out = {}
    for e in player.events:
        out.setdefault(e["game"], {})[e["key"]] = {
            "created_time": e["created_time"], "priority": e["priority"],
            "event": e["event"], "data": e["data"]}
    return out


def games_list(state, player):
    """Every game the server plays: "available" (and "unlocked") once the
    player's level has reached the game's, "enabled" as configured."""
    level = player.level()[0]
    out = {}
    for key, g in state.games.items():
        min_level = int(g.get("min_level", 1))
        reached = level >= min_level
        out[key] = {
            "available": reached and bool(g.get("available", True)),
            "unlocked": reached,
            "enabled": bool(g.get("enabled", True)),
            "min_level": min_level,
            "min_level_name": LEVELS[min(max(min_level, 1), len(LEVELS)) - 1][1],
            "priority": float(g.get("priority", 0)),
        }
    return out


def player_meta(state, player, meta):
    """Adds the player's snapshot to meta, then the control overrides (a member
    set to null by control is left out)."""
    now = meta["time"]
    mine, system = messages(state, player, now)
    meta.update({
        "player_id": player.player_id,
        "stats": stats(player),
        "info": info(player),
        "player_messages": mine,
        "system_messages": system,
        "game_events": game_events(player),
        "games_list": games_list(state, player),
        "flags": {},
        "notifications_enabled": player.notifications,
        "daily_wheel": wheel.meta_block(state, player),
        "player_bonus": bonuses.meta_block(player),
    })
    news.meta(state, player, meta)
    for key, value in state.meta_overrides.items():
        if value is None:
            meta.pop(key, None)
        else:
            meta[key] = value
    return meta
