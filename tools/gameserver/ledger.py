"""The coin ledger of each player: the start balance and every change of the
balance (bet, credited win, settled gamble, award, wheel, purchase, control
change, bonus claim, claimed gift, race prize, a feature's bonus, level bonus,
jackpot). Every change of Player.balance goes through post(), and every entry
is kept, so that the ledger's consistency is a check of its own: the entries,
added up from the start, must give the balance the player holds, whatever wrote it."""

KINDS = ("bet", "win", "gamble", "award", "wheel", "purchase", "control", "bonus", "gift", "race", "feature",
         "level", "jackpot")
SHOWN = 200       # entries a view lists; the check covers all of them
TOLERANCE = 1e-6  # coins: float sums of whole and two-decimal amounts


def ensure(player):
    if getattr(player, "ledger_start", None) is None:
        player.ledger_start = player.balance
        player.ledger = []


def post(player, kind, amount, ref=None):
    """Adds amount (coins, negative for a bet) to the balance and records it."""
    if kind not in KINDS:
        raise ValueError("unknown ledger kind " + kind)
    ensure(player)
    amount = float(amount)
    player.balance += amount
    entry = {"kind": kind, "amount": amount, "balance": player.balance}
    if ref is not None:
        entry["ref"] = ref
    player.ledger.append(entry)


def set_balance(player, balance):
    post(player, "control", float(balance) - player.balance)


def total(player):
    """start + every entry, added up anew."""
    ensure(player)
    return player.ledger_start + sum(e["amount"] for e in player.ledger)


def _kinds(entries):
    """Entries of each kind, over all of them."""
    counts = {}
    for e in entries:
        counts[e["kind"]] = counts.get(e["kind"], 0) + 1
    return counts


def _amounts(entries):
    """Coins of each kind, over all of them."""
    amounts = {}
    for e in entries:
        amounts[e["kind"]] = amounts.get(e["kind"], 0.0) + e["amount"]
    return amounts


def view(player):
    ensure(player)
    expected = total(player)
    return {"player_id": player.player_id, "start": player.ledger_start, "sum": expected - player.ledger_start,
            "count": len(player.ledger), "kinds": _kinds(player.ledger), "amounts": _amounts(player.ledger), "balance": player.balance,
            "consistent": abs(expected - player.balance) <= TOLERANCE * max(1.0, abs(player.balance)),
            "entries": list(player.ledger[-SHOWN:])}


def check_all(players):
    """Every player's ledger against the balance it holds."""
    views = [view(p) for p in players]
    return {"consistent": all(v["consistent"] for v in views),
            "players": [{k: v[k] for k in ("player_id", "start", "sum", "count", "balance", "consistent")}
                        for v in views]}
