"""Local game server: python3 tools/gameserver/server.py [--port 0] ...

Prints one line "listening HOST:PORT" on stdout when it accepts requests and
nothing else there; stops on SIGTERM, SIGINT or POST /_control/stop."""

import os
import sys

if __name__ == "__main__" and not __package__:
    sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    from gameserver.server import main
    sys.exit(main())

import argparse
import json
import signal
import socket
import ssl
import threading
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
from urllib.parse import parse_qsl, urlsplit

from . import control
from .dispatch import App, Request
from .rules import DEFAULT_TIMESTAMP_SLACK
from .gamedata import GAMES_DIR, GameDataError, load_games
from .reelmath import simulate

MAX_BODY = 4 * 1024 * 1024     # bytes of one request body
IDLE_TIMEOUT = 30              # seconds a kept-alive connection may stay idle
HANDSHAKE_TIMEOUT = 10         # seconds for a TLS handshake
LOOPBACK = ("127.0.0.1", "::1", "::ffff:127.0.0.1")


class Settings:
    def __init__(self, args):
        self.host = args.host
        self.port = args.port
        self.port_file = args.port_file
        self.tls_cert = args.tls_cert
        self.tls_key = args.tls_key
        self.state_dir = args.state_dir
        self.seed = args.seed
        self.log_file = args.log
        self.static_dir = args.static
        self.verbose = args.verbose
        self.slots_id = args.slots_id
        self.app_key = args.app_key
        self.social_app_id = args.social_app_id
        self.start_balance = args.start_balance
        self.config_servers = ["self"] + list(args.extra_server)
        self.clock_offset = args.clock_offset
        self.timestamp_slack = args.timestamp_slack
        self.games_dir = args.games_dir
        self.rtp = args.rtp
        self.rtp_game = args.game
        self.rtp_line_bet = args.line_bet
        self.feature_first = args.feature_first
        self.news = args.news
        self.friends = args.friends


def parse_args(argv):
    p = argparse.ArgumentParser(description="Local game server for tests and the runner.")
    p.add_argument("--host", default="127.0.0.1")
    p.add_argument("--port", type=int, default=0, help="0 picks a free port")
    p.add_argument("--port-file", help="write the port here once listening")
    p.add_argument("--tls-cert", help="PEM certificate; with --tls-key serves HTTPS")
    p.add_argument("--tls-key", help="PEM private key")
    p.add_argument("--state-dir", help="keep players and purchases in DIR/state.json")
    p.add_argument("--seed", type=int, default=None, help="seed of the outcome random generator")
    p.add_argument("--log", help="append every request as one JSON line to this file")
    p.add_argument("--static", help="serve this folder under /static/")
    p.add_argument("--verbose", action="store_true", help="one line per request on stderr (no fields)")
    p.add_argument("--slots-id", default="207", help='the application id expected in "id"')
    p.add_argument("--app-key", help="accept only this client application key")
    p.add_argument("--social-app-id", help="accept only this social-network application id")
    p.add_argument("--start-balance", type=float, default=50000, help="coins of a new player")
    p.add_argument("--extra-server", action="append", default=[], choices=("closed", "silent"),
                   help="list one more server in the config that refuses (closed) or never answers (silent)")
    p.add_argument("--clock-offset", type=float, default=0,
                   help="seconds the server's clock runs ahead of the machine's (negative: behind)")
    p.add_argument("--timestamp-slack", type=float, default=DEFAULT_TIMESTAMP_SLACK,
                   help="seconds a player post's timestamp may be off the server's clock")
    p.add_argument("--games-dir", default=GAMES_DIR, help="folder of the game data files")
    p.add_argument("--friends", type=int, default=0, metavar="N",
                   help="seed N friends; the first sends each new player a coin gift")
    p.add_argument("--feature-first", action="store_true",
                   help="each player's first paid spin of a game lands on the game file's trigger_stops")
    p.add_argument("--news", action="store_true",
                   help="send level-ups, jackpots, the welcome and the low-coins flag of their own (news.py)")
    p.add_argument("--rtp", type=int, metavar="N",
                   help="print the return to player of N simulated spins per game, then exit")
    p.add_argument("--game", help="with --rtp: only this game")
    p.add_argument("--line-bet", type=float, help="with --rtp: the line bet (default: the game's)")
    args = p.parse_args(argv)
    if args.rtp is not None and args.rtp <= 0:
        p.error("--rtp takes a positive number of spins")
    if bool(args.tls_cert) != bool(args.tls_key):
        p.error("--tls-cert and --tls-key go together")
    return Settings(args)


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    timeout = IDLE_TIMEOUT
    server_version = "hv-gameserver"
    sys_version = ""

    def do_GET(self):
        self._serve("GET")

    def do_POST(self):
        self._serve("POST")

    def log_message(self, fmt, *args):
        pass  # request lines may carry query texts; the request log covers them

    def _send(self, status, body, content_type, headers=()):
        self.send_response(status)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(body)))
        self.send_header("Cache-Control", "no-store")
        for name, value in headers:
            self.send_header(name, value)
        self.end_headers()
        self.wfile.write(body)

    def _stream(self, resp):
        """The hostile bodies: "big" streams size bytes (announced or until the
        connection closes), "drip" sends its body a byte per interval."""
        stream = resp.stream
        stop = self.server.app.stop_event
        self.send_response(resp.status)
        self.send_header("Content-Type", resp.content_type)
        if stream["kind"] == "drip":
            self.send_header("Content-Length", str(len(resp.body)))
        elif stream["announce"]:
            self.send_header("Content-Length", str(stream["size"]))
        else:
            self.send_header("Connection", "close")
            self.close_connection = True
        self.send_header("Cache-Control", "no-store")
        self.end_headers()
        try:
            if stream["kind"] == "big":
                chunk = b"x" * 65536
                left = stream["size"]
                while left > 0 and not stop.is_set():
                    self.wfile.write(chunk[:left])
                    left -= len(chunk)
            else:
                for i in range(len(resp.body)):
                    self.wfile.write(resp.body[i:i + 1])
                    self.wfile.flush()
                    if stop.wait(stream["interval"]):
                        break
        except OSError:
            pass  # the client gave up
        self.close_connection = True

    def _read_body(self):
        if "chunked" in self.headers.get("Transfer-Encoding", "").lower():
            return None, 411
        try:
            length = int(self.headers.get("Content-Length") or 0)
        except ValueError:
            return None, 400
        if length < 0 or length > MAX_BODY:
            return None, 413
        return self.rfile.read(length), 200

    def _serve(self, method):
        app = self.server.app
        parts = urlsplit(self.path)
        path = parts.path.lstrip("/")
        query = parse_qsl(parts.query, keep_blank_values=True)
        raw, status = self._read_body()
        if raw is None:
            self.close_connection = True
            self._send(status, b"bad request body", "text/plain; charset=utf-8")
            return
        if path.startswith("_control/"):
            self._control(app, method, path[len("_control/"):], dict(query), raw)
            return
        resp = app.handle(Request(method, path, query, raw.decode("utf-8", "replace"),
                                  self.client_address[0]))
        if resp.drop:
            self.close_connection = True
            return
        if resp.stream is not None:
            self._stream(resp)
            return
        self._send(resp.status, resp.body, resp.content_type, resp.headers)

    def _control(self, app, method, name, query, raw):
        if self.client_address[0] not in LOOPBACK:
            self._send(403, b"control is loopback only", "text/plain; charset=utf-8")
            return
        if method == "POST" and name == "stop":
            self._send(200, b"{}", "application/json")
            app.stop_event.set()
            return
        if query.get("form") == "1":
            # Clients that only post forms send the JSON body as the field "json".
            fields = dict(parse_qsl(raw.decode("utf-8", "replace"), keep_blank_values=True))
            raw = fields.get("json", "").encode("utf-8")
        try:
            body = json.loads(raw.decode("utf-8")) if raw.strip() else {}
        except ValueError:
            body = None
        status, value = control.handle(app, method, name, query, body)
        self._send(status, json.dumps(value, ensure_ascii=False).encode("utf-8"),
                   "application/json; charset=utf-8")


class GameHTTPServer(ThreadingHTTPServer):
    daemon_threads = True

    def __init__(self, address, app, tls):
        self.app = app
        self.tls = tls
        super().__init__(address, Handler)

    def finish_request(self, request, client_address):
        # The handshake runs on the connection's own thread, so a client that
        # stalls it holds up nobody else.
        if self.tls is None:
            return super().finish_request(request, client_address)
        request.settimeout(HANDSHAKE_TIMEOUT)
        try:
            conn = self.tls.wrap_socket(request, server_side=True)
        except (ssl.SSLError, OSError):
            return
        try:
            self.RequestHandlerClass(conn, client_address, self)
        finally:
            try:
                conn.close()
            except OSError:
                pass

    def handle_error(self, request, client_address):
        if self.app.settings.verbose:
            print("connection error: %s" % (sys.exc_info()[1],), file=sys.stderr, flush=True)


class DeadEndpoints:
    """Ports for listed servers that fail: "closed" is bound without listening
    (connections are refused), "silent" listens but never accepts (requests
    time out). Each stays reserved until the server stops."""

    def __init__(self, host):
        self._host = host
        self._lock = threading.Lock()
        self._sockets = {}

    def port(self, kind, index):
        with self._lock:
            s = self._sockets.get((kind, index))
            if s is None:
                s = socket.socket(socket.AF_INET6 if ":" in self._host else socket.AF_INET)
                s.bind((self._host, 0))
                if kind == "silent":
                    s.listen(64)
                self._sockets[(kind, index)] = s
            return s.getsockname()[1]

    def close(self):
        with self._lock:
            for s in self._sockets.values():
                s.close()
            self._sockets.clear()


def make_tls_context(cert, key):
    ctx = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    ctx.minimum_version = ssl.TLSVersion.TLSv1_2
    ctx.load_cert_chain(cert, key)
    return ctx


def _write_port_file(path, port):
    tmp = path + ".tmp"
    with open(tmp, "w") as f:
        f.write("%d\n" % port)
    os.replace(tmp, path)


def report_rtp(settings):
    """One line per game: spins, coins bet and won, and their ratio."""
    import random
    games = load_games(settings.games_dir)
    keys = [settings.rtp_game] if settings.rtp_game else sorted(k for k, g in games.items() if not g.variant_of)
    for key in keys:
        game = games.get(key)
        if game is None:
            print("unknown game %s" % key, file=sys.stderr)
            return 2
        line_bet = settings.rtp_line_bet or game.default_line_bet
        staked, won = simulate(game, settings.rtp, line_bet, random.Random(settings.seed))
        print("%s: %d spins at line bet %s, bet %.0f, won %.0f, RTP %.2f%%" %
              (key, settings.rtp, line_bet, staked, won, 100.0 * won / staked), flush=True)
    return 0


def main(argv=None):
    settings = parse_args(argv)
    try:
        if settings.rtp is not None:
            return report_rtp(settings)
        app = App(settings)
    except GameDataError as e:
        print("bad game data: %s" % e, file=sys.stderr)
        return 2
    tls = make_tls_context(settings.tls_cert, settings.tls_key) if settings.tls_cert else None
    httpd = GameHTTPServer((settings.host, settings.port), app, tls)
    port = httpd.server_address[1]
    scheme = "https" if tls else "http"
    host_text = "[%s]" % settings.host if ":" in settings.host else settings.host
    dead = DeadEndpoints(settings.host)

    def url_for(token, index):
        if token == "self":
            return "%s://%s:%d/" % (scheme, host_text, port)
        if token in ("closed", "silent"):
            return "%s://%s:%d/" % (scheme, host_text, dead.port(token, index))
        return token

    app.url_resolver = url_for
    for sig in (signal.SIGTERM, signal.SIGINT):
        signal.signal(sig, lambda *_: app.stop_event.set())
    serving = threading.Thread(target=httpd.serve_forever, kwargs={"poll_interval": 0.2}, daemon=True)
    serving.start()
    if settings.port_file:
        _write_port_file(settings.port_file, port)
    print("listening %s:%d" % (host_text, port), flush=True)
    while not app.stop_event.wait(0.5):
        pass
    httpd.shutdown()
    httpd.server_close()
    dead.close()
    with app.state.lock:
        app.state.save()
    app.log.close()
    return 0


if __name__ == "__main__":
    sys.exit(main())
