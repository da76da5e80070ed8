"""Routing table: relative path (or pattern) -> handler and the access it needs.

A handler takes a `Call` and returns a `Reply`. Game endpoints register
patterns such as r"games/(?P<game>[^/]+)/spin\\.php" and read `call.match`."""

import re

# Access levels, from none to a logged-in player.
OPEN = "open"                  # plain gets before login: config, salt
SIMPLE = "simple"              # unsigned posts: the log path
DEVICE_LOGIN = "device_login"  # signed with the salt that the device password names
DEVICE = "device"              # signed by a device session that logged in
PLAYER = "player"              # a device session holding a player's login

GET_POST = ("GET", "POST")


class Reply:
    """What a handler answers. kind "envelope" is the {"meta","data"} answer;
    "raw" a JSON value as it stands; "http" a status with a text body."""

    def __init__(self, data=None, status="ok", reason="", meta=None, snapshot=True):
        self.kind = "envelope"
        self.data = data
        self.status = status
        self.reason = reason
        self.meta = meta or {}
        self.snapshot = snapshot          # add the player's snapshot to the meta block
        self.http_status = 200
        self.body = None
        self.content_type = "application/json; charset=utf-8"

    @classmethod
    def fail(cls, reason, status="error"):
        return cls(status=status, reason=reason, snapshot=False)

    @classmethod
    def http(cls, code, body, content_type="text/plain; charset=utf-8"):
        r = cls()
        r.kind = "http"
        r.http_status = code
        r.body = body if isinstance(body, bytes) else str(body).encode("utf-8")
        r.content_type = content_type
        return r

    @classmethod
    def raw(cls, value):
        r = cls()
        r.kind = "raw"
        r.data = value
        return r

    @classmethod
    def text(cls, text):
        return cls.http(200, text)


class Call:
    """One request as a handler sees it; state is locked while it runs."""

    def __init__(self, app, method, path, fields, form, match=None):
        self.app = app
        self.state = app.state
        self.settings = app.settings
        self.method = method
        self.path = path
        self.fields = fields      # decoded (key, value) pairs in wire order
        self.form = form          # last value per key
        self.match = match        # regex match of a pattern route, else None
        self.session = None
        self.player = None


class Route:
    def __init__(self, path, handler, access, methods=GET_POST):
        self.path = path
        self.handler = handler
        self.access = access
        self.methods = tuple(methods)


class Router:
    def __init__(self):
        self._exact = {}
        self._patterns = []

    def add(self, route):
        self._exact[route.path] = route

    def add_pattern(self, pattern, handler, access, methods=GET_POST):
        self._patterns.append((re.compile(pattern + r"\Z"), Route(pattern, handler, access, methods)))

    def find(self, path):
        route = self._exact.get(path)
        if route is not None:
            return route, None
        for regex, route in self._patterns:
            m = regex.match(path)
            if m:
                return route, m
        return None, None
