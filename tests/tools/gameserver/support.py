"""Test side of the game-server tests: starts the server as a process and
talks to it the way the client does (form posts signed with the salt)."""

import hashlib
import http.client
import json
import os
import select
import signal
import ssl
import subprocess
import sys
import time
import unittest
from urllib.parse import quote, unquote_plus, urlencode

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))))
SERVER = os.path.join(ROOT, "tools", "gameserver", "server.py")
sys.path.insert(0, os.path.join(ROOT, "tools"))

APP_KEY = "0123456789abcdef" * 4
SLOTS_ID = "207"
START_TIMEOUT = 10  # seconds for the server to report its port
# Posts that go out without the transport's client state.
LOGIN_POSTS = ("a/link_facebook.php",)


def sha256(text):
    return hashlib.sha256(text.encode("utf-8")).hexdigest()


def md5(text):
    return hashlib.md5(text.encode("utf-8")).hexdigest()


def encode(fields, quote_via=quote):
    return urlencode(fields, quote_via=quote_via)


def sign(salt, body):
    """post_hash of a URL-encoded body: keys as encoded, sorted, last value
    wins, values decoded, one line each; post_hash and post_text left out."""
    pairs = {}
    for piece in body.split("&"):
        if "=" in piece:
            k, v = piece.split("=")[:2]
            pairs[k] = v
    text = "".join(k + "=" + unquote_plus(pairs[k]) + "\n"
                   for k in sorted(pairs) if k not in ("post_hash", "post_text"))
    return sha256(salt + text)


class Answer:
    def __init__(self, status, body):
        self.status = status
        self.body = body

    @property
    def json(self):
        return json.loads(self.body)

    @property
    def meta(self):
        return self.json["meta"]

    @property
    def data(self):
        return self.json.get("data")


class ServerProcess:
    def __init__(self, *args, tls_ca=None):
        self.args = list(args)
        self.tls_ca = tls_ca
        self.proc = subprocess.Popen([sys.executable, SERVER, "--port", "0", *self.args],
                                     stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        ready, _, _ = select.select([self.proc.stdout], [], [], START_TIMEOUT)
        line = self.proc.stdout.readline() if ready else ""
        if not line.startswith("listening "):
            self.proc.kill()
            raise RuntimeError("server did not start: %r %s" % (line, self.proc.stderr.read()))
        self.first_line = line
        self.host, port = line.split()[1].rsplit(":", 1)
        self.port = int(port)

    def connection(self, timeout=5.0):
        if self.tls_ca:
            ctx = ssl.create_default_context(cafile=self.tls_ca)
            return http.client.HTTPSConnection("localhost", self.port, timeout=timeout, context=ctx)
        return http.client.HTTPConnection(self.host, self.port, timeout=timeout)

    def request(self, method, path, body=None, timeout=5.0):
        conn = self.connection(timeout)
        try:
            headers = {"Content-Type": "application/x-www-form-urlencoded"} if body is not None else {}
            conn.request(method, "/" + path, body=body, headers=headers)
            resp = conn.getresponse()
            return Answer(resp.status, resp.read().decode("utf-8"))
        finally:
            conn.close()

    def control(self, name, body=None, method="POST"):
        raw = None if method == "GET" else json.dumps(body or {})
        answer = self.request(method, "_control/" + name, raw)
        if answer.status != 200:
            raise AssertionError("control %s: %s %s" % (name, answer.status, answer.body))
        return answer.json

    def log(self):
        return self.control("log", method="GET")["entries"]

    def stop(self, sig=signal.SIGTERM):
        """Exit code; what the process wrote afterwards is in console (stdout
        from its first line on, stderr)."""
        if sig is not None and self.proc.poll() is None:
            self.proc.send_signal(sig)
        try:
            out, err = self.proc.communicate(timeout=10)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            out, err = self.proc.communicate()
        self.console = (self.first_line + out, err)
        return self.proc.returncode


class Client:
    """One device: salt, device login, key login, then signed posts."""

    def __init__(self, server, udid="device-A"):
        self.server = server
        self.udid = udid
        self.salt = None
        self.request_id = ""
        self.key = ""
        self.player_id = None
        self.clock_offset_us = 0

    def get(self, path):
        return self.server.request("GET", path)

    def server_time_us(self):
        """The server's clock as the client knows it from the last answer's "time"."""
        return time.time_ns() // 1000 + self.clock_offset_us

    def post(self, path, fields=(), attempt=0, request_id=None, salt=None, unsigned=(), client_state="lobby",
             timestamp=None):
        """Signed post as the client sends it: the caller's fields (transport
        posts end them with "tracking_client_state"), "request_id", then per
        attempt 0..attempt "timestamp", "attemptID" and "post_hash". Unsigned
        fields go in after the last attempt is signed."""
        form = list(fields)
        if path.startswith(("a/", "games/")) and path not in LOGIN_POSTS and client_state is not None:
            form.append(("tracking_client_state", client_state))
        form.append(("request_id", self.request_id if request_id is None else request_id))
        body = encode(form)
        for number in range(attempt + 1):
            stamp = str(self.server_time_us()) if timestamp is None else str(timestamp)
            body += "&" + encode([("timestamp", stamp), ("attemptID", str(number))])
            post_hash = sign(self.salt if salt is None else salt, body)
            if number == attempt and unsigned:
                body += "&" + encode(unsigned)
            body += "&post_hash=" + post_hash
        answer = self.server.request("POST", path, body)
        self.take_request_id(answer)
        return answer

    def take_request_id(self, answer):
        if answer.status == 200:
            try:
                meta = answer.meta
            except (ValueError, KeyError, AttributeError):
                return
            nxt = meta.get("next_request_id")
            if nxt:
                self.request_id = nxt
            if isinstance(meta.get("time"), int):
                self.clock_offset_us = meta["time"] - time.time_ns() // 1000

    def device_login(self):
        self.salt = self.get("o/device_salt.php").body.strip()
        return self.post("o/login_d.php", [("id", SLOTS_ID), ("pass", md5(self.salt + APP_KEY)),
                                           ("appID", APP_KEY), ("udid", self.udid),
                                           ("instance_id", md5(self.udid + "1"))])

    def key_login(self, force=False):
        answer = self.post("d/login_device_player_key.php",
                           [("udid", self.udid), ("device_player_key", self.key),
                            ("force_login", "true" if force else "false"), ("logout", "false")])
        if answer.status == 200 and answer.meta["status"] == "ok":
            self.key = answer.data["auth"]["device_player_key"]
            self.player_id = answer.data["auth"]["player_id"]
        return answer

    def login(self):
        assert self.device_login().meta["status"] == "ok"
        answer = self.key_login()
        assert answer.meta["status"] == "ok", answer.body
        return answer


class ServerTestCase(unittest.TestCase):
    """One server process per test class; state, faults and log reset per test."""

    server_args = ()

    @classmethod
    def setUpClass(cls):
        cls.server = ServerProcess(*cls.server_args)

    @classmethod
    def tearDownClass(cls):
        cls.server.stop()

    def setUp(self):
        self.server.control("reset")

    def assertOk(self, answer):
        self.assertEqual(answer.status, 200, answer.body)
        self.assertEqual(answer.meta["status"], "ok", answer.body)
