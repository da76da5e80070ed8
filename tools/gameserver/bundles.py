"""The bundle catalogue and the bundle files it lists. Files live in
bundles/ beside this module and are served as they are under "bundles/";
their catalogue entries carry the file's size and CRC-32. Which entries are
listed can be changed by control ("catalogue")."""

import os
import re
import zlib

from .routing import OPEN, PLAYER, Reply, Route
from .state import now_us

FOLDER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "bundles")
EXPIRES_IN_US = 3 * 86_400_000_000

# Catalogue key -> file; dependencies and expiry by key.
DEFAULT_CATALOGUE = {
    "client.bundled_resources.dialogs": "dialogs.bundle",
    "client.common_assets": "common_assets.bundle",
    "client.purchase_specials.welcome": "special_offer.bundle",
    "client.sidebar_special.daily": "sidebar.bundle",
}
# Offers that run out: their entries end EXPIRES_IN_US after the catalogue
# was made, so the client counts down to the same moment all along.
TIMED_PREFIX = "client.purchase_specials."
# Listed by the meta block of a game's answers when control asks for it.
INGAME_KEY = "client.ingame_offer.spin"


def _state(state):
    return state.extensions.setdefault("bundles", {"catalogue": dict(DEFAULT_CATALOGUE), "extra": {},
                                                   "offers_end": now_us() + EXPIRES_IN_US})


def entry(app, filename, version=1, expire_time=0):
    """The catalogue entry of a bundle file; None when there is no such file."""
    path = os.path.join(FOLDER, filename)
    if not os.path.isfile(path):
        return None
    with open(path, "rb") as f:
        data = f.read()
    return {"url": app.url_resolver("self", 0) + "bundles/" + filename, "dependencies": "", "version": version,
            "size": len(data), "expire_time": expire_time, "crc": zlib.crc32(data) & 0xFFFFFFFF,
            "blocking": False}


def game_bundles(call):
    st = _state(call.state)
    out = {}
    offers_end = st.setdefault("offers_end", now_us() + EXPIRES_IN_US)
    for key, filename in st["catalogue"].items():
        e = entry(call.app, filename, expire_time=offers_end if key.startswith(TIMED_PREFIX) else 0)
        if e is not None:
            out[key] = e
    out.update(st["extra"])
    return Reply({"bundles": out})


def bundle_file(call):
    name = call.match.group("name")
    path = os.path.join(FOLDER, name)
    if not os.path.isfile(path):
        return Reply.http(404, "no such bundle")
    with open(path, "rb") as f:
        return Reply.http(200, f.read(), "application/octet-stream")


def control_catalogue(app, body):
    """"listed": {key: file} replaces the listed files; "extra": {key: entry}
    adds entries as given (any url, bad ones included); "reset" restores."""
    st = _state(app.state)
    if body.get("reset"):
        st["catalogue"] = dict(DEFAULT_CATALOGUE)
        st["extra"] = {}
    if "listed" in body:
        listed = body["listed"]
        if not isinstance(listed, dict) or not all(isinstance(v, str) for v in listed.values()):
            raise ValueError("listed must map keys to file names")
        st["catalogue"] = dict(listed)
    if "extra" in body:
        if not isinstance(body["extra"], dict):
            raise ValueError("extra must map keys to entries")
        st["extra"] = dict(body["extra"])
    return {"catalogue": st["catalogue"], "extra": st["extra"]}


def control_entry(app, body):
    """The entry of one file as the catalogue would list it (tests put it in meta "bundles")."""
    e = entry(app, str(body.get("file", "")), int(body.get("version", 1)), int(body.get("expire_time", 0)))
    if e is None:
        raise ValueError("no such bundle file")
    return {"entry": e}


ROUTES = [Route("a/get_game_bundles.php", game_bundles, PLAYER)]
PATTERNS = [(r"bundles/(?P<name>[A-Za-z0-9_.-]+)", bundle_file, OPEN, ("GET",))]
CONTROL = {"catalogue": control_catalogue, "bundle_entry": control_entry}
