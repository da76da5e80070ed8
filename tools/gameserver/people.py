"""The people around a player: seeded friends (--friends N), each with a
name, a social id, wins and a level, the first of whom sends every new
player a coin gift through the gift path; what spins say about a player
(top win, favourite game); and the social network's profile pictures at its
picture address: square PNGs of the asked size for the social ids players
have, 404 for any other id."""

import struct
import zlib

from .routing import OPEN, Reply
from .state import NEW_PLAYER_HOOKS

FRIEND_NAMES = ["Ada Lovell", "Bo Marsh", "Cy Rennet", "Dee Quill", "Eli Stroud", "Fay Tamsin",
                "Gus Oakley", "Hal Prentice", "Ivy Fenwick", "Jo Ashdown", "Kit Merrow", "Lu Penhale"]
PICTURE_SIZES = (74, 200)


def seeded(state):
    return [p for p in state.players.values() if getattr(p, "seeded", False)]


def seed_friends(state, count):
    """Friends 1..count: wins and levels fall with the place, so the
    leaderboard's order is theirs."""
    made = []
    for n in range(count):
        p = state.new_player(notify=False)
        p.seeded = True
        p.name = FRIEND_NAMES[n % len(FRIEND_NAMES)] + ("" if n < len(FRIEND_NAMES) else " %d" % (n + 1))
        p.social_id = "fb-friend-%d" % (n + 1)
        p.total_wins = float(400_000 - 30_000 * n)
        p.top_win = float(40_000 - 2_000 * n)
        p.points = max(0, 60_000 - 5_000 * n)
        made.append(p)
    return made


def on_new_player(state, player):
    """With seeded friends, the first of them gifts the new player once."""
    count = getattr(state.settings, "friends", 0) or 0
    if count <= 0 or getattr(player, "seeded", False):
        return
    friends = seeded(state) or seed_friends(state, count)
    from .services import deliver_gift
    deliver_gift(state, friends[0], player)


def note_win(call, coins):
    """A spin's win: the player's top win and the wins per game, whose
    largest names the favourite game."""
    p = call.player
    if p is None or coins <= 0:
        return
    p.top_win = max(float(getattr(p, "top_win", 0.0)), float(coins))
    game = call.match.groupdict().get("game") if call.match is not None else None
    if game:
        wins = getattr(p, "game_wins", None) or {}
        wins[game] = float(wins.get(game, 0.0)) + float(coins)
        p.game_wins = wins


def favourite_game(call, player):
    """The display name of the game the player won most in; "null" for none."""
    wins = getattr(player, "game_wins", None) or {}
    if not wins:
        return "null"
    key = max(sorted(wins), key=lambda k: wins[k])
    game = call.app.games.get(key)
    return getattr(game, "name", None) or key


def png(size):
    """A plain square picture of size x size pixels."""
    row = b"\x00" + b"\x40\x80\xc0" * size
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xffffffff)
    header = struct.pack(">IIBBBBB", size, size, 8, 2, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(row * size))
            + chunk(b"IEND", b""))


def picture(call):
    social_id = call.match.group("id")
    query = getattr(call, "query", {}) or {}
    try:
        size = int(query.get("width", "74"))
    except ValueError:
        size = 0
    if size not in PICTURE_SIZES:
        return Reply.http(400, "unsupported picture size")
    if not any(p.social_id == social_id for p in call.state.players.values()):
        return Reply.http(404, "no such user")
    return Reply.http(200, png(size), "image/png")


PATTERNS = [(r"pictures/(?P<id>[A-Za-z0-9_.-]+)/picture", picture, OPEN, ("GET",))]


if on_new_player not in NEW_PLAYER_HOOKS:
    NEW_PLAYER_HOOKS.append(on_new_player)


def control_friends(app, body):
    """Seeds friends from now on: "count" (0 stops seeding new ones)."""
    try:
        count = int(body.get("count", 0))
    except (TypeError, ValueError):
        count = -1
    if count < 0:
        from .control import ControlError
        raise ControlError("count must be a whole number of 0 or more")
    app.settings.friends = count
    made = seed_friends(app.state, count) if count and not seeded(app.state) else []
    app.state.save()
    return {"friends": [{"player_id": p.player_id, "name": p.name, "social_id": p.social_id} for p in
                        (made or seeded(app.state))]}


def inbox_view(app, query):
    """A player's inbox as it stands (the latest player by default)."""
    from .control import _player
    return {"inbox": [dict(m) for m in _player(app, query).inbox]}


CONTROL = {"friends": control_friends}
CONTROL_GETS = {"inbox": inbox_view}
