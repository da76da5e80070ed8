"""The heartbeat. The meta block of its answer carries the player's state."""

from .routing import PLAYER, Reply, Route


def tick(call):
    return Reply({})


ROUTES = [
    Route("a/tick.php", tick, PLAYER),
]
