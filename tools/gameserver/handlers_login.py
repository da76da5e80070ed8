"""Before and around the player's login: server list, salt, device login, key
login, social-network link and unlink, and the client's log posts."""

import json
import re

from . import news
from .routing import DEVICE, DEVICE_LOGIN, OPEN, PLAYER, SIMPLE, Reply, Route
from .state import MAX_SLOTS_LOG, SERVER_VERSION

HEX64 = re.compile(r"[0-9a-f]{64}")


def server_config(call):
    """Not the envelope: {"data":{"config": <JSON text of the server map>}}."""
    urls = call.app.config_urls()
    config = {"lobby_scene": "Lobby", "servers": {str(i + 1): u for i, u in enumerate(urls)}}
    return Reply.raw({"data": {"config": json.dumps(config)}})


def device_salt(call):
    """Plain text; each salt opens a device session that its signatures name."""
    return Reply.text(call.state.new_session().salt)


def login_device(call):
    # The dispatcher has found the session whose salt the password names and
    # checked the signature with it.
    f, s = call.form, call.session
    app_id = f.get("appID", "")
    if f.get("id") != call.settings.slots_id or not HEX64.fullmatch(app_id):
        return Reply.fail("invalid device credentials")
    if call.settings.app_key and app_id != call.settings.app_key:
        return Reply.fail("invalid device credentials")
    udid = f.get("udid", "")
    if not udid:
        return Reply.fail("missing udid")
    if s.udid is not None and s.udid != udid:
        s.player_id = None
    s.device_authed = True
    s.udid = udid
    s.instance_id = f.get("instance_id", "")
    return Reply({"version": SERVER_VERSION}, snapshot=False)


def _auth(player):
    return {"auth": {"player_id": player.player_id, "device_player_key": player.key}}


def login_player_key(call):
    """An empty key makes a new player; a key whose player is logged in on
    another device needs force_login "true", which ends that other login."""
    f, s, st = call.form, call.session, call.state
    udid = f.get("udid", "")
    if udid != s.udid:
        return Reply.fail("device mismatch")
    key = f.get("device_player_key", "")
    if key == "":
        player = st.new_player()
        news.first_login(call, player)
    else:
        player = st.player_by_key(key)
        if player is None:
            return Reply.fail("invalid device player key")
        if f.get("force_login") != "true" and st.login_conflict(player, udid):
            return Reply.fail("force login needed")
    st.bind_login(s, player)
    call.player = player
    return Reply(_auth(player))


def link_social(call):
    """The token names the social-network user (the test network's tokens are
    their users' ids). A user linked to another player logs in as that player."""
    f, st = call.form, call.state
    token = f.get("token", "")
    if not token:
        return Reply.fail("invalid social token")
    if call.settings.social_app_id and f.get("appID") != call.settings.social_app_id:
        return Reply.fail("invalid social application")
    player = call.player
    linked = st.player_by_social_id(token)
    if linked is not None and linked is not player:
        st.bind_login(call.session, linked)
        player = call.player = linked
    player.social_id = token
    player.social_logged_in = True
    if f.get("email_opt_in") == "true":
        player.email_opt_in = True
    return Reply(_auth(player))


def unlink_social(call):
    call.player.social_id = None
    call.player.social_logged_in = False
    return Reply({})


def slots_log(call):
    entry = {"subject": call.form.get("subject", ""), "message": call.form.get("message", ""),
             "timestamp": call.form.get("timestamp", "")}
    call.state.slots_log.append(entry)
    del call.state.slots_log[:-MAX_SLOTS_LOG]
    return Reply({}, snapshot=False)


ROUTES = [
    Route("o/server_config.php", server_config, OPEN, ("GET",)),
    Route("o/device_salt.php", device_salt, OPEN, ("GET",)),
    Route("o/login_d.php", login_device, DEVICE_LOGIN, ("POST",)),
    Route("o/slots_log.php", slots_log, SIMPLE, ("POST",)),
    Route("d/login_device_player_key.php", login_player_key, DEVICE, ("POST",)),
    Route("a/link_facebook.php", link_social, PLAYER, ("POST",)),
    Route("a/logoff_facebook.php", unlink_social, PLAYER),
]
