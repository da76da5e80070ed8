"""The weekly race. One race runs at a time, a week long from the server's
start unless control sets its period. Entering reports, once, the result of
the race the player won before (its prize paid through the ledger) and says
whether the player was just entered into the current race."""

from . import ledger, people
from .protocol import number_text
from .routing import PLAYER, Reply, Route
from .state import now_us

WEEK_US = 7 * 86_400_000_000


class Race:
    def __init__(self):
        self.reset()

    def reset(self):
        start = now_us()
        self.time_start = start
        self.time_end = start + WEEK_US
        self.running = True
        self.total_pot = 1_000_000.0
        self.winners_number = 3

    def key(self):
        return str(self.time_start)


def race_of(state):
    """The server's race, made on first use and forgotten by a state reset."""
    return state.extensions.setdefault("race", Race())


def _entrants(state, race):
    entered = [p for p in state.players.values() if p.race.get("entered") == race.key()]
    return sorted(entered, key=lambda p: (-float(p.race.get("wins", 0)), int(p.player_id)))


def _place(state, race, player):
    for i, p in enumerate(_entrants(state, race)):
        if p is player:
            return i + 1
    return 0


def record_win(state, player, coins):
    """A won amount counts for the race while the player is in the running race."""
    race = race_of(state)
    if race.running and player.race.get("entered") == race.key() and coins > 0:
        player.race["wins"] = float(player.race.get("wins", 0)) + coins


def credit_win(call, kind, coins, ref):
    """A won amount: into the ledger, the player's total wins and, while the
    player is in the weekly race, the race's wins."""
    ledger.post(call.player, kind, coins, ref)
    call.player.total_wins += float(coins)
    record_win(call.state, call.player, float(coins))
    people.note_win(call, float(coins))


def enter(call):
    race = race_of(call.state)
    if not race.running:
        return Reply({})
    p = call.player
    result = p.race.pop("result", None)
    if result is not None and result.get("coins", 0) > 0:
        ledger.post(p, "race", result["coins"], "weekly race prize")
    entered = p.race.get("entered") != race.key()
    if entered:
        previous = p.race.get("place", "0")
        p.race.update({"entered": race.key(), "wins": 0.0, "previous_place": previous})
    p.race["place"] = str(_place(call.state, race, p))
    return Reply({
        "weekly_race_entered": {"entered": entered},
        "weekly_race_results": {"winner": result is not None, "player_place": (result or {}).get("place", 0),
                                "coins": (result or {}).get("coins", 0)},
        "race_data": {"time_start": race.time_start, "time_end": race.time_end},
    })


def rankings(call):
    race = race_of(call.state)
    if not race.running or call.player.race.get("entered") != race.key():
        return Reply.fail("not in the weekly race")
    rows = {}
    for i, p in enumerate(_entrants(call.state, race)):
        rows[str(i + 1)] = {"Player_ID": p.player_id, "Coins": number_text(p.balance),
                            "Previous_Place": str(p.race.get("previous_place", "0")),
                            "Total_Wins": number_text(float(p.race.get("wins", 0))),
                            "FB_ID": p.social_id or "", "Name": p.name, "Level_Value": str(p.level()[0])}
    me = call.player
    return Reply({"weekly_race": {
        "winners_number": race.winners_number, "total_pot": number_text(race.total_pot),
        "time_started": race.time_start, "time_end": race.time_end,
        "player_place": _place(call.state, race, me),
        "player_previous_place": str(me.race.get("previous_place", "0")),
        "player_total_wins": number_text(float(me.race.get("wins", 0))), "player_rows": rows}})


def place(call):
    race = race_of(call.state)
    if not race.running or call.player.race.get("entered") != race.key():
        return Reply.fail("not in the weekly race")
    return Reply({"weekly_race": {"place": _place(call.state, race, call.player), "time_end": race.time_end}})


def control_race(app, body):
    """{"running": false} stops the race; "time_start"/"time_end" set its
    period; {"result": {"player_id", "place", "coins"}} makes a player the
    winner of the race that ended, reported at the next entry."""
    race = race_of(app.state)
    if "running" in body:
        race.running = bool(body["running"])
    if "time_start" in body or "time_end" in body:
        race.time_start = int(body.get("time_start", race.time_start))
        race.time_end = int(body.get("time_end", race.time_end))
    result = body.get("result")
    if result is not None:
        p = app.state.players.get(str(result.get("player_id", "")))
        if p is None:
            raise ValueError("result needs a known player_id")
        p.race["result"] = {"place": int(result.get("place", 1)), "coins": float(result.get("coins", 0))}
    return {"time_start": race.time_start, "time_end": race.time_end, "running": race.running}


ROUTES = [
    Route("a/enter_weekly_race.php", enter, PLAYER),
    Route("a/get_weekly_race.php", rankings, PLAYER),
    Route("a/get_weekly_race_player_place.php", place, PLAYER),
]
CONTROL = {"race": control_race}
