"""The daily wheel: "a/player_daily_wheel_info.php" shows today's wheel,
"a/player_daily_wheel.php" spins it. A day (UTC) brings streak spins, more
the longer the streak of consecutive days, and its multiplier cards, drawn
once when the day begins; bought spins ("extra_spins") are used once the
day's are gone. A spin pays a slice's coins times the sum of the day's cards,
credited through the ledger.

On the wire "consecutive" counts the streak days before today, so the
client's row shows that many days done and the day at that index as today;
"daily_extra_spins_values" holds one value per day of the row (seven), the
last standing for every later day."""

from . import ledger
from .protocol import number_text
from .routing import PLAYER, Reply, Route
from .state import DAY_US, now_us

COIN_VALUES = [1000, 2000, 5000, 1500, 10000, 2500, 7500, 3000, 20000, 4000, 50000, 6000]
STREAK_SPINS = [1, 1, 2, 2, 3, 3, 4]   # spins granted on streak day 1, 2, ... 7 and later
CARD_COUNT = 3
CARD_VALUES = [1, 1, 2, 2, 3]          # drawn per card, so X1 and X2 are the common ones


def _today():
    return now_us() // DAY_US


def _state(call_state, player):
    """The player's wheel, moved on to today: a new day continues the streak
    when the last one was yesterday, grants that day's spins and draws its
    cards."""
    w = player.wheel
    day = _today()
    if w["day"] != day:
        w["consecutive"] = w["consecutive"] + 1 if w["day"] == day - 1 else 1
        w["day"] = day
        w["daily_spins"] = STREAK_SPINS[min(w["consecutive"], len(STREAK_SPINS)) - 1]
        player.wheel_cards = [call_state.wheel_rng.choice(CARD_VALUES) for _ in range(CARD_COUNT)]
    elif not player.wheel_cards:
        # A state saved before the cards were kept: draw today's once.
        player.wheel_cards = [call_state.wheel_rng.choice(CARD_VALUES) for _ in range(CARD_COUNT)]
    return w


def meta_block(state, player):
    w = _state(state, player)
    ready = w["daily_spins"] + w["extra_spins"] > 0
    return {"ready": ready, "ready_time": 0 if ready else (w["day"] + 1) * DAY_US,
            "extra_spins": w["extra_spins"]}


def _res(player, coins=0, base=0):
    w, cards = player.wheel, player.wheel_cards
    return {"coins": number_text(coins), "base_coins": number_text(base),
            "multiplier": str(sum(cards)), "multipliers_each": ",".join(map(str, cards)),
            "coin_values": ",".join(map(str, COIN_VALUES)),
            "daily_extra_spins_values": ",".join(map(str, STREAK_SPINS)),
            "consecutive": max(w["consecutive"] - 1, 0), "daily_extra_spins": w["daily_spins"]}


def wheel_info(call):
    _state(call.state, call.player)
    return Reply({"res": _res(call.player)})


def wheel_spin(call):
    w = _state(call.state, call.player)
    if w["daily_spins"] > 0:
        w["daily_spins"] -= 1
    elif w["extra_spins"] > 0:
        w["extra_spins"] -= 1
    else:
        return Reply.fail("no wheel spin left")
    base = call.state.wheel_rng.choice(COIN_VALUES)
    coins = base * sum(call.player.wheel_cards)
    ledger.post(call.player, "wheel", coins)
    return Reply({"res": _res(call.player, coins, base)})


ROUTES = [
    Route("a/player_daily_wheel_info.php", wheel_info, PLAYER, ("POST",)),
    Route("a/player_daily_wheel.php", wheel_spin, PLAYER, ("POST",)),
]
