"""The seven bonus claims. Each pays through the ledger (the client sees the
coins in the meta block) and answers its own record. The loyalty bonus
accrues at its hourly rate from the last claim up to its cap, shows in every
meta block ("player_bonus") and a claim pays what has accrued; the daily
bonus can be claimed again only after its wait; the pot pays what it holds;
the mystery box draws its prize from the seeded generator; a campaign pays
once per player and campaign."""

from . import ledger
from .routing import PLAYER, Reply, Route
from .state import now_us

HOUR_US = 3_600_000_000
LOYALTY = {"max": 2500.0, "per_hour": 10000.0}
DAILY = {"coins": 5000.0, "wait": 24 * HOUR_US}
INCREMENTAL_BASE = 500
INCREMENTAL_WAIT = 24 * HOUR_US   # one claim a day; a day missed breaks the streak
MINI_GAMES = {"wheel": 750, "cards": 400}
MINI_WAIT = 4 * HOUR_US
CAMPAIGN_COINS = 10000.0
CAMPAIGNS = ("spring", "welcome")  # campaigns that pay; control "campaign" adds others
POT_START = 3000.0
MYSTERY_PRIZES = [1000, 2500, 5000, 10000]


def _timed(call, name, table):
    state = call.player.bonuses.setdefault(name, {"next": 0})
    now = now_us()
    if now < state["next"]:
        return None
    state["next"] = now + table["wait"]
    ledger.post(call.player, "bonus", table["coins"], name + " bonus")
    return table["coins"]


def loyalty_accrued(player, now=None):
    """Whole coins accrued since the last claim, at most the cap."""
    hours = max(0, (now_us() if now is None else now) - player.bonus_since) / HOUR_US
    return float(min(LOYALTY["max"], int(LOYALTY["per_hour"] * hours)))


def meta_block(player):
    accrued = loyalty_accrued(player)
    return {"ready": accrued > 0, "balance": accrued, "max": LOYALTY["max"], "per_hour": LOYALTY["per_hour"]}


def loyalty(call):
    now = now_us()
    coins = loyalty_accrued(call.player, now)
    if coins <= 0:
        return Reply.fail("bonus not ready")
    call.player.bonus_since = now
    ledger.post(call.player, "bonus", coins, "loyalty bonus")
    return Reply({"coins": str(int(coins))})


def daily(call):
    if _timed(call, "daily", DAILY) is None:
        return Reply.fail("bonus not ready")
    return Reply({"coins": str(int(DAILY["coins"]))})


def incremental(call):
    """Once a day; the streak grows with each day's claim (a day missed starts
    it again): outcome x multiplier is paid."""
    state = call.player.bonuses.setdefault("incremental", {"streak": 0})
    now = now_us()
    if now < state.get("next", 0):
        return Reply.fail("bonus not ready")
    if now >= state.get("next", 0) + INCREMENTAL_WAIT:
        state["streak"] = 0
    state["next"] = now + INCREMENTAL_WAIT
    state["streak"] = min(state["streak"] + 1, 7)
    outcome, multiplier = INCREMENTAL_BASE, state["streak"]
    ledger.post(call.player, "bonus", outcome * multiplier, "incremental bonus")
    return Reply({"bonus": {"multiplier": multiplier, "outcome": outcome, "total": outcome * multiplier}})


def mini_game(call):
    game = call.form.get("game", "")
    if game not in MINI_GAMES:
        return Reply.fail("unknown mini game")
    state = call.player.bonuses.setdefault("mini", {"next": 0})
    now = now_us()
    if now < state["next"]:
        return Reply.fail("bonus not ready")
    state["next"] = now + MINI_WAIT
    outcome = MINI_GAMES[game]
    multiplier = call.state.rng.randint(1, 3)
    ledger.post(call.player, "bonus", outcome * multiplier, "mini game " + game)
    return Reply({"res": {"multiplier": multiplier, "outcome": outcome, "total": outcome * multiplier}})


def campaign(call):
    name = call.form.get("campaign", "")
    bundle = call.form.get("bundle_name", "")
    claimed = call.player.bonuses.setdefault("campaigns", [])
    key = name + "|" + bundle
    if name not in call.state.extensions.setdefault("campaigns", list(CAMPAIGNS)):
        return Reply.fail("unknown campaign")
    if key in claimed:
        return Reply.fail("campaign not available")
    claimed.append(key)
    ledger.post(call.player, "bonus", CAMPAIGN_COINS, "campaign " + name)
    return Reply({"res": {}})


def penny_pot(call):
    state = call.player.bonuses.setdefault("pot", {"coins": POT_START})
    coins = float(state["coins"])
    if coins <= 0:
        return Reply.fail("bonus pot empty")
    state["coins"] = 0.0
    ledger.post(call.player, "bonus", coins, "bonus pot")
    return Reply({"bonus": {"coins": coins}})


def mystery_box(call):
    state = call.player.bonuses.setdefault("mystery", {"ready": True})
    if not state["ready"]:
        return Reply.fail("mystery box not ready")
    state["ready"] = False
    coins = float(call.state.rng.choice(MYSTERY_PRIZES))
    ledger.post(call.player, "bonus", coins, "mystery box")
    return Reply({"bonus": {"bonus_type": "coins", "coins": coins}})


def control_bonus(app, body):
    """Fills the pot ("pot": coins) or readies the box ("mystery_ready") and
    the timed bonuses ("ready": true: the daily, mini-game and incremental
    ones claimable, the loyalty bonus full) of a player (the latest by default);
    "loyalty_hours": h puts the last loyalty claim h hours back; "campaign"
    adds a campaign that pays."""
    pid = body.get("player_id")
    p = app.state.players.get(str(pid)) if pid is not None else app.state.latest_player()
    if p is None:
        raise ValueError("no player")
    if "pot" in body:
        p.bonuses["pot"] = {"coins": float(body["pot"])}
    if "mystery_ready" in body:
        p.bonuses["mystery"] = {"ready": bool(body["mystery_ready"])}
    if body.get("ready"):
        for name in ("daily", "mini"):
            p.bonuses[name] = {"next": 0}
        if "incremental" in p.bonuses:
            p.bonuses["incremental"]["next"] = 0
        p.bonus_since = now_us() - int(LOYALTY["max"] / LOYALTY["per_hour"] * HOUR_US) - 1
    if "loyalty_hours" in body:
        hours = body["loyalty_hours"]
        if not isinstance(hours, (int, float)) or isinstance(hours, bool) or hours < 0:
            raise ValueError("loyalty_hours takes a number of hours, 0 or more")
        p.bonus_since = now_us() - int(hours * HOUR_US)
    if "campaign" in body:
        campaigns = app.state.extensions.setdefault("campaigns", list(CAMPAIGNS))
        if str(body["campaign"]) not in campaigns:
            campaigns.append(str(body["campaign"]))
    return {"bonuses": p.bonuses, "player_bonus": meta_block(p)}


ROUTES = [
    Route("a/claim_player_bonus.php", loyalty, PLAYER, ("POST",)),
    Route("a/claim_daily_bonus.php", daily, PLAYER, ("POST",)),
    Route("a/claim_player_incremental_bonus.php", incremental, PLAYER, ("POST",)),
    Route("a/claim_mini_bonus.php", mini_game, PLAYER, ("POST",)),
    Route("a/claim_campaign_bonus.php", campaign, PLAYER, ("POST",)),
    Route("a/claim_penny_pot_bonus.php", penny_pot, PLAYER, ("POST",)),
    Route("a/claim_mystery_box_bonus.php", mystery_box, PLAYER, ("POST",)),
]
CONTROL = {"bonus": control_bonus}
