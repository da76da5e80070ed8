"""News the server sends on its own (with --news): the level-up ("New Level"
message, its bonus paid as ledger kind "level"), the per-game jackpot meters
and their wins ("game jackpot" event to the winner, "Jackpot Notify" message to
the other players in that game, ledger kind "jackpot"), a welcome "Notify
Player" at a new player's first login and the low-coins flag from the
balance. Every message is sent until the client acknowledges it.

The jackpot draws use a generator of their own, seeded from the server's seed,
so switching the news on never changes the outcomes of the spins."""

import json
import random

from . import ledger
from .protocol import number_text
from .state import DAY_US, LEVELS

WELCOME = "Welcome! Your first coins are in: spin, level up and win a jackpot."
LEVEL_BONUS = 1000          # coins per level number reached
METERS = (("Minor", 10_000.0, 0.02), ("Major", 100_000.0, 0.01))  # name, seed value, share of each bet
JACKPOT_ODDS = 150          # a paid spin wins a jackpot with chance 1 in this
MINOR_SHARE = 4             # of 5 jackpot wins are the Minor
LOW_COINS = 1000.0          # a balance below this asks for the free-coins gift
LOW_COINS_GIFT = 5000.0


def enabled(state):
    return bool(getattr(state.settings, "news", False))


def _state(state):
    s = state.extensions.get("news")
    if s is None:
        seed = state.settings.seed if state.settings.seed is not None else 0
        s = {"rng": random.Random("jackpots-%d" % seed), "meters": {}}
        state.extensions["news"] = s
    return s


def meters(state, game_key):
    m = _state(state)["meters"]
    if game_key not in m:
        m[game_key] = {name: value for name, value, _ in METERS}
    return m[game_key]


def _message(state, player, subject, text):
    created = state.unique_time()
    player.messages.append({"key": str(created), "Created_Time": created, "Expiry_Time": created + 7 * DAY_US,
                            "Subject": subject, "Priority": 0, "Message": text, "Delay": 0.0})


# ---- hooks of the endpoints ------------------------------------------------------

def first_login(call, player):
    if enabled(call.state):
        _message(call.state, player, "Notify Player", WELCOME)


def points_added(call, before_level):
    """After a spin added points: each level reached pays its bonus and queues its message."""
    if not enabled(call.state):
        return
    p, st = call.player, call.state
    now = p.level()[0]
    for n in range(before_level + 1, now + 1):
        _, name, _, max_bet = LEVELS[n - 1]
        bonus = float(LEVEL_BONUS * n)
        ledger.post(p, "level", bonus, name)
        unlocked = [key for key, g in st.games.items() if int(g.get("min_level", 1)) == n]
        text = {"Level": name, "Coins": number_text(bonus), "Gems": "0", "Maximum_Bet": number_text(max_bet),
                "Unlocks": list(range(1, len(unlocked) + 1)), "Unlock_Names": unlocked}
        _message(st, p, "New Level", json.dumps(text))


def paid_spin(call, game_key, total_bet):
    """Grows the game's meters by their shares of the bet; then the seeded draw may pay one."""
    if not enabled(call.state):
        return
    st, p = call.state, call.player
    m = meters(st, game_key)
    for name, _, share in METERS:
        m[name] += total_bet * share
    rng = _state(st)["rng"]
    if rng.randrange(JACKPOT_ODDS) != 0:
        return
    name = "Minor" if rng.randrange(5) < MINOR_SHARE else "Major"
    coins = float(int(m[name]))
    m[name] = dict((n, v) for n, v, _ in METERS)[name]
    ledger.post(p, "jackpot", coins, game_key + " " + name)
    won = st.unique_time()
    data = {"name": name, "game_name": game_key, "player_name": p.name, "won_time": str(won), "coins": int(coins)}
    p.events.append({"key": str(won), "game": game_key, "created_time": won, "priority": 0,
                     "event": "game jackpot", "data": json.dumps(data)})
    notice = dict(data, player_id=p.player_id, fb_id=p.social_id or "", coins=int(coins))
    for other in st.players.values():
        if other is not p and (other.games.get(game_key) or {}).get("session"):
            _message(st, other, "Jackpot Notify", json.dumps(notice))


def meta(state, player, block):
    """The meters of every game played so far and the low-coins flag."""
    if not enabled(state):
        return
    m = _state(state)["meters"]
    if m:
        block["game_jackpots"] = {key: {name: {"balance": number_text(int(v))} for name, v in values.items()}
                                  for key, values in m.items()}
    if player.balance < LOW_COINS:
        block["flags"] = dict(block.get("flags") or {}, show_low_coins_popup="1")
        block["low_coins_popup"] = {"type": "free", "value": LOW_COINS_GIFT}
