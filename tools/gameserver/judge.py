"""What the server judges of a call beyond its signature and the common
fields (rules.py): the call's own fields, exactly and in the protocol's
order, and how its amounts are written. Each check answers None, or the text
of the rule the call broke; the handler refuses the call with it before it
changes anything."""

import re

# Fields the transport adds after the caller's own, before "request_id".
TRANSPORT_FIELDS = ("player_messages_read", "system_message_read", "game_events_processed", "tracking_client_state")
# A gamble stake: no grouping, one digit at least before the point, exactly two after it.
STAKE = re.compile(r"(0|[1-9][0-9]*)\.[0-9]{2}\Z")


def own_fields(fields):
    """The caller's own field names of a post, in wire order: those of its
    first run, before the transport's fields."""
    out = []
    for key, _ in fields:
        if key == "request_id":
            break
        if key not in TRANSPORT_FIELDS:
            out.append(key)
    return out


def fields_rule(call, name, expected):
    """None when the call's own fields are `expected`, each once, in that order."""
    got = own_fields(call.fields)
    if got == list(expected):
        return None
    return "fields of %s must be %s in this order, got %s" % (
        name, ", ".join(expected) or "none", ", ".join(got) or "none")


def amount_text(value):
    """An amount as the client writes a line bet: the shortest decimal, "." as the point."""
    value = float(value)
    if value.is_integer():
        return str(int(value))
    return repr(value)


def line_bet_rule(text, line_bets):
    """None when the text names one of the game's line bets, written as the client writes it."""
    for bet in line_bets:
        if text == amount_text(bet):
            return None
    return "line bet %r must be one of %s, written as the shortest decimal" % (
        text, ", ".join(amount_text(b) for b in line_bets))


def stake_rule(text):
    if STAKE.match(text or ""):
        return None
    return "gamble bet %r must be written with exactly two decimals (###0.00)" % (text,)
