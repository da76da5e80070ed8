"""The request pipeline: faults, routing, signature and session checks,
request ids, acknowledgements, the handler, the envelope and the request log.

Session identity: posts carry no session field, so a signed post belongs to
the device session whose salt verifies its "post_hash" (the device login to
the session whose salt its password "pass" is made from). Unsigned gets of
player paths go to the device session that was active last."""

import hmac
import json
import mimetypes
import os
import sys
import threading
import time
from urllib.parse import unquote

from . import (bonuses, bundles, handlers_game, handlers_login, handlers_player, handlers_store, people, race, rules,
               services, wheel)
from .faults import MALFORMED_BODY, FaultPlan, ScriptBook
from .gamedata import GAMES_DIR, load_games
from .meta import base_meta, player_meta
from .protocol import (canonical_text, encode_json, envelope, exchange_key, last_values,
                       md5_hex, parse_form, parse_int_list, signature_ok)
from .routing import DEVICE, DEVICE_LOGIN, OPEN, PLAYER, SIMPLE, Call, Reply, Route, Router
from .state import State, now_us, set_clock_offset

JSON_TYPE = "application/json; charset=utf-8"
MAX_LOG_ENTRIES = 20000
SIGNED_ACCESS = (DEVICE_LOGIN, DEVICE, PLAYER)


def build_router():
    router = Router()
    for module in (handlers_login, handlers_player, handlers_store, wheel, services, race, bonuses, bundles):
        for route in module.ROUTES:
            router.add(route)
    handlers_game.register(router)
    for pattern, handler, access, methods in bundles.PATTERNS + people.PATTERNS:
        router.add_pattern(pattern, handler, access, methods)
    return router


class Request:
    def __init__(self, method, path, query, body, client):
        self.method = method
        self.path = path          # relative to the base URL, no leading "/"
        self.query = query
        self.body = body          # form text as sent
        self.client = client


class Response:
    def __init__(self, status=200, body=b"", content_type=JSON_TYPE, drop=False, headers=(), stream=None):
        self.status = status
        self.body = body
        self.content_type = content_type
        self.drop = drop          # close the connection without an answer
        self.headers = list(headers)
        self.stream = stream      # a fault's body written over time (see server.Handler)


class RequestLog:
    """Every client request with its fields as parsed and its outcome. Fields
    hold tokens and receipts, so the log goes to tests only (control endpoint,
    JSONL file), never to stdout or stderr."""

    def __init__(self, path=None):
        self._lock = threading.Lock()
        self._entries = []
        self._seq = 0
        self._file = open(path, "a", encoding="utf-8") if path else None

    def begin(self, req):
        with self._lock:
            self._seq += 1
            seq = self._seq
        return {"seq": seq, "time": time.time(), "method": req.method, "path": req.path,
                "query": req.query, "fields": [], "outcome": None}

    def commit(self, entry):
        with self._lock:
            self._entries.append(entry)
            del self._entries[:-MAX_LOG_ENTRIES]
            if self._file:
                self._file.write(json.dumps(entry, ensure_ascii=False) + "\n")
                self._file.flush()

    def since(self, seq):
        with self._lock:
            return sorted((e for e in self._entries if e["seq"] > seq), key=lambda e: e["seq"])

    def clear(self):
        with self._lock:
            self._entries.clear()

    def close(self):
        if self._file:
            self._file.close()


class App:
    def __init__(self, settings):
        self.settings = settings
        set_clock_offset(getattr(settings, "clock_offset", 0))
        self.games = load_games(getattr(settings, "games_dir", GAMES_DIR))
        settings.game_keys = list(self.games)
        settings.game_levels = {key: game.min_level for key, game in self.games.items()}
        self.outcomes = handlers_game.ScriptedOutcomes()
        self.cards = handlers_game.ScriptedCards()
        self.state = State(settings)
        self.faults = FaultPlan()
        self.scripts = ScriptBook()
        self.router = build_router()
        self.log = RequestLog(settings.log_file)
        self.stop_event = threading.Event()
        self.url_resolver = lambda token, index: token

    def config_urls(self):
        counts = {}
        urls = []
        for token in self.state.config_servers:
            counts[token] = counts.get(token, 0) + 1
            urls.append(self.url_resolver(token, counts[token] - 1))
        return urls

    # --- entry point ----------------------------------------------------

    def handle(self, req):
        entry = self.log.begin(req)
        fault = self.faults.take(req.path)
        if fault is not None:
            entry["fault"] = fault.kind + "/" + fault.stage
            if fault.stage == "before":
                if fault.kind != "delay":
                    return self._finish(entry, self._fault_response(fault))
                self.stop_event.wait(fault.delay)
        try:
            resp = self._process(req, entry)
        except Exception as e:  # a handler fault must not take the server down
            entry["error"] = "%s: %s" % (type(e).__name__, e)
            resp = Response(500, b"internal error", "text/plain; charset=utf-8")
        if fault is not None and fault.stage == "after":
            if fault.kind == "delay":
                self.stop_event.wait(fault.delay)
            elif fault.kind == "patch":
                resp.body = fault.apply_patch(resp.body)
            else:
                entry["processed"] = entry["outcome"]
                entry["outcome"] = None
                resp = self._fault_response(fault)
        return self._finish(entry, resp)

    def _finish(self, entry, resp):
        entry["http_status"] = None if resp.drop else resp.status
        if entry["outcome"] is None:
            entry["outcome"] = "dropped" if resp.drop else "http %d" % resp.status
        self.log.commit(entry)
        if self.settings.verbose:
            shown = entry["http_status"] if entry["http_status"] is not None else "dropped"
            print("%s %s -> %s %s" % (entry["method"], entry["path"], shown, entry.get("status") or ""),
                  file=sys.stderr, flush=True)
        return resp

    @staticmethod
    def _fault_response(fault):
        if fault.kind == "drop":
            return Response(drop=True)
        if fault.kind == "malformed":
            return Response(200, MALFORMED_BODY)
        if fault.kind == "redirect":
            return Response(fault.status, b"", "text/plain; charset=utf-8", headers=[("Location", fault.location)])
        if fault.kind == "big":
            return Response(200, b"", stream={"kind": "big", "size": fault.size, "announce": fault.announce})
        if fault.kind == "drip":
            body = (fault.body or '{"meta":{"status":"ok"}}').encode("utf-8")
            return Response(200, body, stream={"kind": "drip", "interval": fault.interval})
        return Response(fault.status, fault.body.encode("utf-8"), "text/plain; charset=utf-8")

    # --- pipeline -------------------------------------------------------

    def _process(self, req, entry):
        if req.path.startswith("static/"):
            return self._static(req)
        route, match = self.router.find(req.path)
        if self.scripts.has(req.path) and route is None:
            route = Route(req.path, None, PLAYER)
        if route is None:
            return Response(404, b"unknown endpoint", "text/plain; charset=utf-8")
        access = rules.access_for(req.path, route.access)
        if access != route.access:
            route = Route(route.path, route.handler, access, route.methods)
        if req.method not in route.methods:
            reason = rules.method_refusal(req.method, req.path, route.methods)
            entry["outcome"] = "error: " + reason
            entry["rule"] = reason
            return Response(200, encode_json(envelope(base_meta("error", reason), None)))
        fields = parse_form(req.body) if req.method == "POST" else []
        form = last_values(fields)
        entry["fields"] = [list(f) for f in fields]
        signed = req.method == "POST" and route.access in SIGNED_ACCESS
        rid = form.get("request_id") if signed else None
        if signed:
            entry["request_id"] = rid
            entry["attempt"] = form.get("attemptID")
        with self.state.lock:
            call = Call(self, req.method, req.path, fields, form, match)
            call.query = dict(req.query)
            check = self._authenticate(call, route, req.body, rid, entry)
            if isinstance(check, Response):
                return check
            if check is not None:
                return self._render(call, check, rid, signed, False, entry)
            if call.player is not None:
                self._acknowledge(call)
            reply = self._run(call, route)
            consume = signed and route.access != DEVICE_LOGIN
            resp = self._render(call, reply, rid, signed, consume, entry)
            if route.access != OPEN:
                self.state.save()
            return resp

    def _authenticate(self, call, route, body, rid, entry):
        """None when the call may run; else a Reply or Response that answers it."""
        st = self.state
        if route.access in (OPEN, SIMPLE):
            return None
        if call.method == "GET":
            session = st.latest_player_session()
            if session is None:
                return Reply.http(401, "Invalid Device Session")
            call.session = session
            entry["session"] = session.sid
            return self._check_player(call, entry)
        given = call.form.get("post_hash", "")
        canon = canonical_text(body)
        if route.access == DEVICE_LOGIN:
            session = self._session_for_password(call.form)
            if session is None:
                return Reply.fail("invalid device credentials")
            call.session = session
            entry["session"] = session.sid
            entry["signature"] = "ok" if signature_ok(session.salt, canon, given) else "bad"
            if entry["signature"] == "bad":
                return Reply.fail("invalid post hash")
            session.last_active = time.time()
            return self._check_rules(call, route, session, rid, entry)
        session = None
        for cand in st.sessions_newest_first():
            if signature_ok(cand.salt, canon, given):
                session = cand
                break
        if session is None:
            entry["signature"] = "bad"
            known = st.session_by_request_id(rid)
            if known is not None:
                call.session = known
                entry["session"] = known.sid
                return Reply.fail("invalid post hash")
            return Reply.http(401, "Invalid Device Session")
        entry["signature"] = "ok"
        entry["session"] = session.sid
        call.session = session
        session.last_active = time.time()
        if not session.device_authed:
            return Reply.http(401, "Invalid Device Session")
        if route.access == PLAYER:
            refused = self._check_player(call, entry)
            if refused is not None:
                return refused
        refused = self._check_rules(call, route, session, rid, entry)
        if refused is not None:
            return refused
        verdict = session.classify(rid, exchange_key(call.path, call.form))
        entry["request_id_check"] = verdict
        if verdict == "unknown":
            return Reply.fail("invalid request id")
        if verdict == "retry":
            entry["outcome"] = "replayed"
            answer = json.loads(session.exchanges[rid].answer)
            answer["meta"]["next_request_id"] = session.current_id
            return Response(200, encode_json(answer))
        return None

    def _check_rules(self, call, route, session, rid, entry):
        """The protocol beyond the signature (rules.py); a Reply naming the rule broken, or None."""
        broken = rules.field_order(call.path, call.fields)
        if broken is None and route.access == PLAYER:
            broken = rules.timestamp_off(call.fields, now_us(), self.settings.timestamp_slack)
        if broken is None and rid in session.decoys:
            broken = "request id taken from an unsigned answer"
        if broken is None:
            return None
        entry["rule"] = broken
        return Reply.fail(broken)

    def _session_for_password(self, form):
        password = form.get("pass", "").lower()
        app_id = form.get("appID", "")
        if not password:
            return None
        for s in self.state.sessions_newest_first():
            if hmac.compare_digest(md5_hex(s.salt + app_id), password):
                return s
        return None

    def _check_player(self, call, entry):
        s = call.session
        if s.revoked:
            return Reply.http(401, "Expired User Session")
        player = self.state.players.get(s.player_id) if s.player_id else None
        if player is None:
            return Reply.fail("player not logged in")
        call.player = player
        entry["player_id"] = player.player_id
        return None

    @staticmethod
    def _acknowledge(call):
        f, p = call.form, call.player
        if "player_messages_read" in f:
            read = set(parse_int_list(f["player_messages_read"]))
            p.messages = [m for m in p.messages if m["Created_Time"] not in read]
        if "system_message_read" in f:
            newest = parse_int_list(f["system_message_read"])
            if newest:
                p.system_read_upto = max(p.system_read_upto, newest[-1])
        if "game_events_processed" in f:
            done = set(parse_int_list(f["game_events_processed"]))
            p.events = [e for e in p.events if e["created_time"] not in done]
        if "tracking_client_state" in f:
            p.client_state = f["tracking_client_state"]

    def _run(self, call, route):
        scripted = self.scripts.take(call.path)
        if scripted is not None:
            return Reply(scripted.get("data"), meta=scripted.get("meta", {}))
        return route.handler(call)

    def _render(self, call, reply, rid, signed, consume, entry):
        if reply.kind == "http":
            entry["outcome"] = "http %d" % reply.http_status
            if reply.http_status != 200:  # a 200 text is a salt
                entry["outcome"] += ": " + reply.body.decode("utf-8", "replace")
            return Response(reply.http_status, reply.body, reply.content_type)
        if reply.kind == "raw":
            entry["outcome"] = "ok"
            return Response(200, encode_json(reply.data))
        meta = base_meta(reply.status, reply.reason, rid)
        if reply.snapshot and call.player is not None:
            player_meta(self.state, call.player, meta)
        meta.update(reply.meta)
        answer = envelope(meta, reply.data)
        session = call.session
        next_id = None
        if signed and session is not None:
            next_id = self.state.token(8) if consume else session.current_id
            meta["next_request_id"] = next_id
        elif session is not None:
            # A get names no request id; a client that takes this one is refused on its next post.
            decoy = self.state.token(8)
            session.add_decoy(decoy)
            meta["next_request_id"] = decoy
        body = encode_json(answer)
        if signed and consume and session is not None:
            session.record(rid, exchange_key(call.path, call.form), body, next_id)
        entry["outcome"] = meta.get("status") if meta.get("status") == "ok" else \
            "%s: %s" % (meta.get("status"), meta.get("status_reason"))
        entry["status"] = meta.get("status")
        return Response(200, body)

    def _static(self, req):
        root = self.settings.static_dir
        if req.method != "GET" or not root:
            return Response(404, b"not found", "text/plain; charset=utf-8")
        root = os.path.realpath(root)
        target = os.path.realpath(os.path.join(root, unquote(req.path[len("static/"):])))
        if not target.startswith(root + os.sep) or not os.path.isfile(target):
            return Response(404, b"not found", "text/plain; charset=utf-8")
        with open(target, "rb") as f:
            data = f.read()
        ctype = mimetypes.guess_type(target)[0] or "application/octet-stream"
        return Response(200, data, ctype)
