"""The weekly race. One race runs at a time, a week long from the server's
start unless control sets its period. A race past its end closes at the
next race request: its entrants are ranked by their race wins, the first
`winners_number` get shares of the pot (the first the largest), and a new
week-long race starts, announced by a "Weekly Race" inbox notice.
Entering reports, once, the result of the race the player won before (its
prize paid through the ledger) and says whether the player was just entered
into the current race. No previous place is sent as ""."""

import json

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


def prize_shares(pot, winners):
    """Whole-coin shares of `pot` for places 1..winners, weighted winners..1;
    what rounding leaves goes to the first place."""
    if winners <= 0 or pot <= 0:
        return []
    total = winners * (winners + 1) // 2
    shares = [float(int(pot * (winners - i) / total)) for i in range(winners)]
    shares[0] += float(int(pot - sum(shares)))
    return shares


def settle(state):
    """Closes a race past its end and starts the next one."""
    race = race_of(state)
    now = now_us()
    if not race.running or now < race.time_end:
        return
    shares = prize_shares(race.total_pot, race.winners_number)
    for i, p in enumerate(_entrants(state, race)):
        p.race["place"] = str(i + 1)
        if i < len(shares) and shares[i] > 0:
            p.race["result"] = {"place": i + 1, "coins": shares[i]}
    race.time_start = now
    race.time_end = now + WEEK_US
    for p in state.players.values():
        created = state.unique_time()
        p.inbox.append({"ID": str(created), "Created_Time": str(created), "Expiry_Time": str(race.time_end),
                        "Subject": "Weekly Race", "Priority": 0, "Coins": 0, "Feature": "",
                        "Message": json.dumps({"time_end": race.time_end, "text1": "A new weekly race has started",
                                               "text2": "Win the most to share the pot"}),
                        "From_Player_ID": 0, "From_Name": "", "From_FB_ID": ""})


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
    settle(call.state)
    race = race_of(call.state)
    if not race.running:
        return Reply({})
    p = call.player
    result = p.race.pop("result", None)
    if result is not None and result.get("coins", 0) > 0:
        ledger.post(p, "race", result["coins"], "weekly race prize")
    entered = p.race.get("entered") != race.key()
    if entered:
        previous = p.race.get("place", "")
        p.race.update({"entered": race.key(), "wins": 0.0, "previous_place": previous})
    p.race["place"] = str(_place(call.state, race, p))
    return Reply({
        "weekly_race_entered": {"entered": entered},
        "weekly_race_results": {"winner": result is not None, "player_place": (result or {}).get("place", 0),
                                "coins": (result or {}).get("coins", 0)},
        "race_data": {"time_start": race.time_start, "time_end": race.time_end},
    })


def rankings(call):
    settle(call.state)
    race = race_of(call.state)
    if not race.running or call.player.race.get("entered") != race.key():
        return Reply.fail("not in the weekly race")
    rows = {}
    for i, p in enumerate(_entrants(call.state, race)):
        rows[str(i + 1)] = {"Player_ID": p.player_id, "Coins": number_text(p.balance),
                            "Previous_Place": str(p.race.get("previous_place", "")),
                            "Total_Wins": number_text(float(p.race.get("wins", 0))),
                            "FB_ID": p.social_id or "", "Name": p.name, "Level_Value": p.level()[1]}
    me = call.player
    return Reply({"weekly_race": {
        "winners_number": race.winners_number, "total_pot": number_text(race.total_pot),
        "time_started": race.time_start, "time_end": race.time_end,
        "player_place": _place(call.state, race, me),
        "player_previous_place": str(me.race.get("previous_place", "")),
        "player_total_wins": number_text(float(me.race.get("wins", 0))), "player_rows": rows}})


def place(call):
    settle(call.state)
    race = race_of(call.state)
    if not race.running or call.player.race.get("entered") != race.key():
        return Reply.fail("not in the weekly race")
    return Reply({"weekly_race": {"place": _place(call.state, race, call.player), "time_end": race.time_end}})


def control_race(app, body):
    """{"running": false} stops the race; "time_start"/"time_end" set its
    period (an end in the past closes the race at the next race request, as
    the week's end does); {"wins": {"player_id", "coins"}} adds race wins as
    a spin does; {"result": {"player_id", "place", "coins"}} makes a player the
    winner of the race that ended, reported at the next entry."""
    race = race_of(app.state)
    if "running" in body:
        race.running = bool(body["running"])
    if "time_start" in body or "time_end" in body:
        race.time_start = int(body.get("time_start", race.time_start))
        race.time_end = int(body.get("time_end", race.time_end))
    wins = body.get("wins")
    if wins is not None:
        p = app.state.players.get(str(wins.get("player_id", "")))
        if p is None:
            raise ValueError("wins needs a known player_id")
        record_win(app.state, p, float(wins.get("coins", 0)))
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
