"""Wire format shared by every endpoint: form fields, the canonical text that
posts are signed over, digests, number texts and the answer envelope."""

import hashlib
import hmac
import json
from urllib.parse import unquote_plus

# Fields that never enter the canonical text.
UNSIGNED_KEYS = frozenset(("post_hash", "post_text"))

# Fields a client adds anew on every attempt of one exchange.
PER_ATTEMPT_KEYS = frozenset(("timestamp", "attemptID", "post_hash"))


def _pieces(body):
    """(key as encoded, value as encoded) per piece; a piece without "=" is skipped.
    The value ends at a second "=" when the client left one unencoded."""
    for piece in body.split("&"):
        if "=" not in piece:
            continue
        parts = piece.split("=")
        yield parts[0], parts[1]


def _decode(text):
    return unquote_plus(text, encoding="utf-8", errors="replace")


def parse_form(body):
    """Fields in wire order, keys and values decoded, duplicates kept."""
    return [(_decode(k), _decode(v)) for k, v in _pieces(body)]


def last_values(fields):
    """Field map where a repeated key keeps its last value, as the signature does."""
    form = {}
    for key, value in fields:
        form[key] = value
    return form


def canonical_text(body):
    """Text a post is signed over: "key=value\\n" per key, keys as encoded and
    sorted by character code, the last value of a key, values decoded."""
    pairs = {}
    for key, value in _pieces(body):
        pairs[key] = value
    lines = []
    for key in sorted(pairs):
        if key in UNSIGNED_KEYS:
            continue
        lines.append(key + "=" + _decode(pairs[key]) + "\n")
    return "".join(lines)


def sha256_hex(text):
    return hashlib.sha256(text.encode("utf-8")).hexdigest()


def md5_hex(text):
    return hashlib.md5(text.encode("utf-8")).hexdigest()


def signature_ok(salt, canon, given):
    """given is the post's "post_hash"; canon its canonical text."""
    if not given:
        return False
    return hmac.compare_digest(sha256_hex((salt or "") + canon), given.lower())


def exchange_key(path, form):
    """Identity of one exchange across its attempts: path and every field that
    stays the same from attempt to attempt."""
    return (path, tuple(sorted((k, v) for k, v in form.items() if k not in PER_ATTEMPT_KEYS)))


def number_text(value):
    """Decimal text of a coin or point amount as the client parses it."""
    value = float(value)
    if value.is_integer() and abs(value) < 1e15:
        return str(int(value))
    return repr(value)


def parse_int_list(text):
    """Integers of a comma list; tokens that are not integers are dropped."""
    out = []
    for token in (text or "").split(","):
        token = token.strip()
        if token.lstrip("-").isdigit():
            out.append(int(token))
    return out


def encode_json(value):
    return json.dumps(value, ensure_ascii=False, separators=(",", ":")).encode("utf-8")


def envelope(meta, data):
    answer = {"meta": meta}
    if data is not None:
        answer["data"] = data
    return answer
