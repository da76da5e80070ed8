"""Injected faults and scripted answers, set over the control endpoint."""

import fnmatch
import json
import random
import threading

KINDS = ("status", "delay", "drop", "malformed", "redirect", "big", "drip", "patch")
MAX_BIG = 1 << 31        # bytes a "big" answer may stream
STAGES = ("before", "after")
MALFORMED_BODY = b'{"meta":{"status":"ok","time":'


class Fault:
    def __init__(self, fid, desc):
        self.fid = fid
        self.kind = desc["kind"]
        self.path = desc.get("path")                # None: any client path; "games/*/spin.php": a pattern
        self.times = int(desc.get("times", 1))      # -1: until cleared; counts the requests it hit
        self.chance = float(desc.get("chance", 1))  # of hitting each matching request
        self.rng = random.Random(desc.get("seed", fid))
        self.patch = dict(desc.get("set") or {})    # patch: dotted member path -> value
        self.status = int(desc.get("status", 307 if self.kind == "redirect" else 500))
        self.body = str(desc.get("body", ""))
        self.delay = float(desc.get("delay", 0))    # seconds
        self.stage = "after" if self.kind == "patch" else desc.get("stage", "before")  # "after": processed first
        self.location = desc.get("location")        # redirect: where to
        self.size = int(desc.get("size", 64 << 20))     # big: bytes to stream
        self.announce = bool(desc.get("announce", True))  # big: send the length first
        self.interval = float(desc.get("interval", 0.2))  # drip: seconds between bytes

    def describe(self):
        return {"id": self.fid, "kind": self.kind, "path": self.path, "times": self.times,
                "status": self.status, "body": self.body, "delay": self.delay, "stage": self.stage,
                "location": self.location, "size": self.size, "announce": self.announce,
                "interval": self.interval, "chance": self.chance, "set": self.patch}

    def matches(self, path):
        if self.path is None:
            return True
        if "*" in self.path:
            return fnmatch.fnmatchcase(path, self.path)
        return self.path == path

    def apply_patch(self, body):
        """The answer with each member named by a dotted path ("data.res.paytable_win") set; a body
        that is not a JSON object comes back unchanged."""
        try:
            doc = json.loads(body)
        except (ValueError, UnicodeDecodeError):
            return body
        if not isinstance(doc, dict):
            return body
        for dotted, value in self.patch.items():
            node = doc
            keys = dotted.split(".")
            for key in keys[:-1]:
                nxt = node.get(key) if isinstance(node, dict) else None
                if not isinstance(nxt, dict):
                    nxt = {}
                    node[key] = nxt
                node = nxt
            node[keys[-1]] = value
        return json.dumps(doc, separators=(",", ":")).encode("utf-8")


def check_fault(desc):
    """None when the description is usable, else the reason."""
    if not isinstance(desc, dict):
        return "fault must be a JSON object"
    if desc.get("kind") not in KINDS:
        return "kind must be one of " + ", ".join(KINDS)
    if desc.get("stage", "before") not in STAGES:
        return "stage must be before or after"
    path = desc.get("path")
    if path is not None and not isinstance(path, str):
        return "path must be a text"
    try:
        times = int(desc.get("times", 1))
        status = int(desc.get("status", 307 if desc["kind"] == "redirect" else 500))
        delay = float(desc.get("delay", 0))
        size = int(desc.get("size", 64 << 20))
        interval = float(desc.get("interval", 0.2))
    except (TypeError, ValueError):
        return "times, status, delay, size and interval must be numbers"
    if times == 0 or times < -1:
        return "times must be positive or -1"
    try:
        chance = float(desc.get("chance", 1))
    except (TypeError, ValueError):
        return "chance must be a number"
    if not 0 < chance <= 1:
        return "chance must be above 0 and at most 1"
    if desc["kind"] == "patch" and (not isinstance(desc.get("set"), dict) or not desc["set"]):
        return "a patch needs \"set\": an object of dotted member paths and values"
    if desc["kind"] == "status" and not 100 <= status <= 599:
        return "status must be an HTTP status"
    if desc["kind"] == "delay" and delay <= 0:
        return "delay must be above 0 seconds"
    if desc["kind"] == "redirect":
        if not 300 <= status <= 399:
            return "a redirect's status must be 3xx"
        if not isinstance(desc.get("location"), str) or not desc["location"]:
            return "a redirect needs a location"
    if desc["kind"] == "big" and not 0 < size <= MAX_BIG:
        return "size must be from 1 to %d bytes" % MAX_BIG
    if desc["kind"] == "drip" and not 0 < interval <= 60:
        return "interval must be above 0 and at most 60 seconds"
    return None


class FaultPlan:
    def __init__(self):
        self._lock = threading.Lock()
        self._faults = []
        self._next = 1

    def add(self, desc):
        with self._lock:
            fault = Fault(self._next, desc)
            self._next += 1
            self._faults.append(fault)
            return fault

    def take(self, path):
        """The first fault that matches path and hits (its chance), counted as used."""
        with self._lock:
            for fault in self._faults:
                if fault.matches(path):
                    if fault.chance < 1 and fault.rng.random() >= fault.chance:
                        continue
                    if fault.times > 0:
                        fault.times -= 1
                        if fault.times == 0:
                            self._faults.remove(fault)
                    return fault
            return None

    def clear(self):
        with self._lock:
            self._faults.clear()

    def describe(self):
        with self._lock:
            return [f.describe() for f in self._faults]


class ScriptBook:
    """Per path, answers handed out in order; with repeat the last one stays."""

    def __init__(self):
        self._lock = threading.Lock()
        self._scripts = {}

    def set(self, path, answers, repeat):
        with self._lock:
            self._scripts[path] = {"answers": list(answers), "repeat": bool(repeat)}

    def has(self, path):
        with self._lock:
            return path in self._scripts

    def take(self, path):
        with self._lock:
            script = self._scripts.get(path)
            if script is None:
                return None
            answers = script["answers"]
            answer = answers[0]
            if len(answers) > 1 or not script["repeat"]:
                answers.pop(0)
            if not answers:
                del self._scripts[path]
            return answer

    def clear(self):
        with self._lock:
            self._scripts.clear()


def check_script(desc):
    if not isinstance(desc, dict) or not isinstance(desc.get("path"), str) or not desc["path"]:
        return "script needs a path"
    answers = desc.get("answers")
    if not isinstance(answers, list) or not answers:
        return "script needs a non-empty list of answers"
    for a in answers:
        if not isinstance(a, dict) or not isinstance(a.get("meta", {}), dict):
            return "each answer is an object with optional data and meta"
    return None
