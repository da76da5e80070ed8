"""The daily wheel: "a/player_daily_wheel_info.php" shows today's wheel,
"a/player_daily_wheel.php" spins it. A day (UTC) brings streak spins, more
the longer the streak of consecutive days; bought spins ("extra_spins") are
used once the day's are gone. A spin pays a slice's coins times the sum of
the day's multiplier cards, credited through the ledger."""

from . import ledger
from .protocol import number_text
from .routing import PLAYER, Reply, Route
from .state import DAY_US, now_us

COIN_VALUES = [1000, 2000, 5000, 1500, 10000, 2500, 7500, 3000, 20000, 4000, 50000, 6000]
MULTIPLIERS = [1, 2, 1]
STREAK_SPINS = [1, 1, 2, 2, 3, 3]   # spins granted on streak day 1, 2, ...


def _today():
    return now_us() // DAY_US


def _state(player):
    """The player's wheel, moved on to today: a new day continues the streak
    when the last one was yesterday and grants that day's spins."""
    w = player.wheel
    day = _today()
    if w["day"] != day:
        w["consecutive"] = w["consecutive"] + 1 if w["day"] == day - 1 else 1
        w["day"] = day
        w["daily_spins"] = STREAK_SPINS[min(w["consecutive"], len(STREAK_SPINS)) - 1]
    return w


def meta_block(player):
    w = _state(player)
    ready = w["daily_spins"] + w["extra_spins"] > 0
    return {"ready": ready, "ready_time": 0 if ready else (w["day"] + 1) * DAY_US,
            "extra_spins": w["extra_spins"]}


def _res(w, coins=0, base=0):
    return {"coins": number_text(coins), "base_coins": number_text(base),
            "multiplier": str(sum(MULTIPLIERS)), "multipliers_each": ",".join(map(str, MULTIPLIERS)),
            "coin_values": ",".join(map(str, COIN_VALUES)),
            "daily_extra_spins_values": ",".join(map(str, STREAK_SPINS)),
            "consecutive": w["consecutive"], "daily_extra_spins": w["daily_spins"]}


def wheel_info(call):
    return Reply({"res": _res(_state(call.player))})


def wheel_spin(call):
    w = _state(call.player)
    if w["daily_spins"] > 0:
        w["daily_spins"] -= 1
    elif w["extra_spins"] > 0:
        w["extra_spins"] -= 1
    else:
        return Reply.fail("no wheel spin left")
    base = call.state.rng.choice(COIN_VALUES)
    coins = base * sum(MULTIPLIERS)
    ledger.post(call.player, "wheel", coins)
    return Reply({"res": _res(w, coins, base)})


ROUTES = [
    Route("a/player_daily_wheel_info.php", wheel_info, PLAYER, ("POST",)),
    Route("a/player_daily_wheel.php", wheel_spin, PLAYER, ("POST",)),
]
