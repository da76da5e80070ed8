"""Protocol rules a signed post must keep beyond its signature: the order of
the common fields and of the attempts, the login forms' own fields, and a
timestamp taken from the server's clock. Each check answers None, or the
text of the rule the post broke; dispatch refuses such a post with it.

The common fields come after the caller's: "request_id" once per run of an
exchange, then per attempt "timestamp", "attemptID" (0, 1, ... in order) and
"post_hash", which is the last field. A call started again after a re-login
appends its caller fields and a new run; its attempts count from 0 again."""

from .routing import PLAYER

REQUEST_ID = "request_id"
ATTEMPT = ("timestamp", "attemptID", "post_hash")
COMMON = frozenset((REQUEST_ID,) + ATTEMPT)
MAX_ATTEMPT = 4

# The caller's fields of the posts that do not go through the transport, in order.
LOGIN_FORMS = {
    "o/login_d.php": ("id", "pass", "appID", "udid", "instance_id"),
    "d/login_device_player_key.php": ("udid", "device_player_key", "force_login", "logout"),
    "a/link_facebook.php": ("token", "email_opt_in", "appID"),
}

# Transport posts name the client's state last before their request id.
TRANSPORT_LAST = "tracking_client_state"

# Paths that only a logged-in player may call.
PLAYER_PREFIXES = ("a/", "games/")

DEFAULT_TIMESTAMP_SLACK = 5.0  # seconds a post's timestamp may be off the server's clock


def access_for(path, route_access):
    """Player paths need a player session whatever their route declares."""
    return PLAYER if path.startswith(PLAYER_PREFIXES) else route_access


def method_refusal(method, path, methods):
    return "method %s not allowed for %s (use %s)" % (method, path, " or ".join(methods))


def field_order(path, fields):
    """fields: (key, value) in wire order. None, or the rule broken."""
    runs = []          # (caller keys, attempt numbers) per run
    caller = []
    expect = None      # index into ATTEMPT of the next per-attempt field; None outside a run
    attempts = None
    for key, value in fields:
        if expect is None:
            if key == REQUEST_ID:
                attempts = []
                runs.append((caller, attempts))
                caller = []
                expect = 0
            elif key in COMMON:
                return "field order: %s before %s" % (key, REQUEST_ID)
            else:
                caller.append(key)
            continue
        if key == ATTEMPT[expect]:
            if expect == 1:
                number = value.strip()
                if not number.isdigit() or int(number) != len(attempts):
                    return "attempt numbers must count 0, 1, ... in order: %r after %s" % (
                        value, ", ".join(str(a) for a in attempts) or "none")
                if int(number) > MAX_ATTEMPT:
                    return "attempt numbers run from 0 to %d" % MAX_ATTEMPT
                attempts.append(int(number))
            expect = (expect + 1) % len(ATTEMPT)
            continue
        if expect == 0 and attempts:  # after a whole attempt: a restart's fields
            if key == REQUEST_ID:
                attempts = []
                runs.append(([], attempts))
                continue
            if key in COMMON:
                return "field order: %s where timestamp or a new run must come" % key
            caller.append(key)
            expect = None
            continue
        return "field order: %s where %s must come" % (key, ATTEMPT[expect])
    if not runs:
        return "missing field: %s" % REQUEST_ID
    if expect is None or expect != 0 or not runs[-1][1]:
        missing = ATTEMPT[expect] if expect is not None else REQUEST_ID
        return "missing field: %s (post_hash must be the last field)" % missing
    first_caller = runs[0][0]
    wanted = LOGIN_FORMS.get(path)
    if wanted is not None:
        if tuple(first_caller) != wanted:
            return "login form fields must be %s in this order, got %s" % (
                ", ".join(wanted), ", ".join(first_caller) or "none")
    elif path.startswith(PLAYER_PREFIXES):
        for keys, _ in runs:
            if keys and keys[-1] != TRANSPORT_LAST:
                return "missing field: %s right before %s" % (TRANSPORT_LAST, REQUEST_ID)
        if not first_caller:
            return "missing field: %s right before %s" % (TRANSPORT_LAST, REQUEST_ID)
    return None


def timestamp_off(fields, server_now_us, slack_seconds):
    """The current attempt's timestamp against the server's clock."""
    stamps = [v for k, v in fields if k == "timestamp"]
    text = stamps[-1].strip() if stamps else ""
    if not text.lstrip("-").isdigit():
        return "timestamp %r is not microseconds since 1970" % text
    off = (int(text) - server_now_us) / 1e6
    if abs(off) > slack_seconds:
        return "timestamp %+.1f s off the server clock (more than %g s)" % (off, slack_seconds)
    return None
