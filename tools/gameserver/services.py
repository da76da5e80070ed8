"""Player services: friends, the total-wins leaderboard, gift recipients,
invitable friends, coin gifts, the inbox (read, delete, claim), the player's
profile, level benefits and the newsletter opt-in.

Every other player of this server is the player's friend and a possible gift
recipient; a gift is an inbox message to each recipient whose coins are paid
(through the ledger) when the recipient deletes it from the inbox."""

from . import ledger, people
from .protocol import number_text
from .routing import PLAYER, Reply, Route
from .state import LEVELS, now_us

GIFT_COINS = 1000.0
GIFT_SUBJECT = "Player Coins Gift"
INVITABLE = [
    {"id": "fb-invite-1", "name": "Ada Friend", "url": "https://example.invalid/ada.png"},
    {"id": "fb-invite-2", "name": "Bo Friend", "url": "https://example.invalid/bo.png"},
]
LEVEL_BENEFITS = {
    "Bronze": {"Points_Per_Dollar_Spent": "1", "Coins_Gift_Bonus": "0", "Features_Bonus": "0", "Prizes_Bonus": "0"},
    "Silver": {"Points_Per_Dollar_Spent": "2", "Coins_Gift_Bonus": "0.1", "Features_Bonus": "5", "Prizes_Bonus": "10"},
    "Gold": {"Points_Per_Dollar_Spent": "3", "Coins_Gift_Bonus": "0.25", "Features_Bonus": "10", "Prizes_Bonus": "25"},
}


def _others(call):
    return [p for p in call.state.players.values() if p.player_id != call.player.player_id]


def _facebook_row(p):
    return {"Player_ID": p.player_id, "ID": p.social_id or ("fb-" + p.player_id), "FB_Name": p.name,
            "URL": "", "Last_Active_Time": 0, "Coins": number_text(p.balance),
            "Total_Wins": number_text(p.total_wins), "Level_Value": p.level()[1]}


def my_friends(call):
    others = _others(call)
    friends = {p.player_id: {"Friend_Player_ID": p.player_id, "Status": "friend", "Last_Active_Time": 0,
                             "Name": p.name} for p in others}
    return Reply({"friends": friends, "game_friends": friends, "game_friends_waiting_on_me": {},
                  "game_friends_waiting_on_them": {},
                  "facebook_friends_not_in_game": {f["id"]: {"ID": f["id"], "FB_Name": f["name"], "URL": f["url"]}
                                                   for f in INVITABLE},
                  "facebook_friends_in_game": {p.player_id: _facebook_row(p) for p in others}})


def leaderboard(call):
    players = sorted(call.state.players.values(), key=lambda p: (-p.total_wins, int(p.player_id)))
    return Reply({"leaderboard": {p.player_id: {"Player_ID": p.player_id, "Coins": number_text(p.balance),
                                                "Total_Wins": number_text(p.total_wins),
                                                "FB_ID": p.social_id or "", "Name": p.name,
                                                "Level_Value": p.level()[1]} for p in players}})


def gift_recipients(call):
    return Reply({"res": {p.player_id: _facebook_row(p) for p in _others(call)}})


def invitable_friends(call):
    return Reply({"invitable_friends": {f["id"]: dict(f) for f in INVITABLE}})


def _ids(text):
    return [part.strip() for part in text.split(",") if part.strip()]


def send_gifts(call):
    """Each recipient gets one gift message. A list that names nobody, an
    unknown player, the sender or someone twice is refused whole."""
    ids = _ids(call.form.get("player_ids", ""))
    if not ids:
        return Reply.fail("no gift recipients named")
    for pid in ids:
        if pid not in call.state.players:
            return Reply.fail("unknown gift recipient %s" % pid)
        if pid == call.player.player_id:
            return Reply.fail("a player cannot gift themselves")
        if ids.count(pid) > 1:
            return Reply.fail("gift recipient %s named twice" % pid)
    for pid in ids:
        deliver_gift(call.state, call.player, call.state.players[pid])
    return Reply({"sent": ",".join(ids)})


def deliver_gift(state, sender, target):
    """One gift message from sender into the target's inbox."""
    created = state.unique_time()
    target.inbox.append({"ID": str(created), "Created_Time": str(created),
                         "Expiry_Time": str(created + 7 * 86_400_000_000), "Subject": GIFT_SUBJECT,
                         "Priority": 0, "Message": "A gift from " + sender.name, "Coins": GIFT_COINS,
                         "Feature": "", "From_Player_ID": int(sender.player_id),
                         "From_Name": sender.name, "From_FB_ID": sender.social_id or ""})


def inbox(call):
    """Reads the inbox; with "player_inbox_messages_read" first deletes those
    messages, paying the coins of each gift among them once."""
    p = call.player
    doomed = set(_ids(call.form.get("player_inbox_messages_read", "")))
    unknown = sorted(doomed - {m["ID"] for m in p.inbox})
    if unknown:
        return Reply.fail("no inbox message %s to delete" % ", ".join(unknown))
    keep = []
    for m in p.inbox:
        if m["ID"] not in doomed:
            keep.append(m)
        elif m["Subject"] == GIFT_SUBJECT and m["Coins"] > 0:
            ledger.post(p, "gift", m["Coins"], "gift from " + str(m["From_Player_ID"]))
    p.inbox = keep
    return Reply({"player_inbox_messages": {m["ID"]: dict(m) for m in p.inbox}})


def player_info(call):
    pid = call.form.get("player_id", "")
    if not pid:
        return Reply.fail("player_id missing")
    p = call.state.players.get(pid)
    if p is None:
        return Reply.fail("unknown player")
    level, name, lower, _ = p.level()
    nxt = LEVELS[level] if level < len(LEVELS) else None
    return Reply({"player_info": {
        "Name_Public": p.name, "First_Name": "", "Last_Name": "", "FB_ID": p.social_id or "",
        "Joined_Time": p.created, "Last_Active_Time": now_us(), "User_Points": p.points,
        "Total_Spins": p.total_spins,
        "Points_To_Advance": nxt[2] if nxt else lower, "Starting_Points": lower, "Level_Label": name,
        "Next_Label": nxt[1] if nxt else "", "Coins": p.balance, "Red_Gems": 0, "Game_ID": "", "Game_Name": "",
        "Last_Played": "", "Last_Played_Time": "", "Friends": str(len(_others(call))),
        "Favorite_Game_Name": people.favourite_game(call, p), "Top_Win": p.top_win, "Total_Wins": p.total_wins}})


def level_benefits(call):
    return Reply({"level_benefits": LEVEL_BENEFITS})


def email_opt_in(call):
    call.player.email_opt_in = True
    return Reply({"opted_in": "1"})


ROUTES = [
    Route("a/my_friends.php", my_friends, PLAYER),
    Route("a/get_totalwins_leaderboard.php", leaderboard, PLAYER),
    Route("a/get_player_gift_recipients.php", gift_recipients, PLAYER),
    Route("a/fb_invitable_friends.php", invitable_friends, PLAYER),
    Route("a/send_player_gifts.php", send_gifts, PLAYER, ("POST",)),
    Route("a/get_player_inbox_messages.php", inbox, PLAYER, ("POST",)),
    Route("a/get_player_info.php", player_info, PLAYER, ("POST",)),
    Route("a/get_level_benefits.php", level_benefits, PLAYER, ("POST",)),
    Route("a/email_opt_in.php", email_opt_in, PLAYER, ("POST",)),
]
