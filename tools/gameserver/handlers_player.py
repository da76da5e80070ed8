"""Heartbeat and the refresh calls that every login runs. The meta block of
each answer carries the player's state; these data blocks are small."""

from .routing import PLAYER, Reply, Route


def tick(call):
    return Reply({})


def game_bundles(call):
    """No downloadable bundles are listed; an empty catalogue is a valid one."""
    return Reply({"bundles": {}})


def enter_weekly_race(call):
    """No weekly race runs on this server: an "ok" answer without race data."""
    return Reply({})


ROUTES = [
    Route("a/tick.php", tick, PLAYER),
    Route("a/get_game_bundles.php", game_bundles, PLAYER),
    Route("a/enter_weekly_race.php", enter_weekly_race, PLAYER),
]
