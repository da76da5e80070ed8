"""The coin ledger of each player: the start balance and every change of the
balance (bet, credited win, settled gamble, award, wheel, purchase, control
change, bonus claim, claimed gift, race prize, a feature's bonus), so that the balance always equals start + the sum of the entries.
Every change of Player.balance goes through post()."""

KINDS = ("bet", "win", "gamble", "award", "wheel", "purchase", "control", "bonus", "gift", "race", "feature")
KEEP = 2000  # entries kept for inspection; the sum covers all of them


def ensure(player):
    if getattr(player, "ledger_start", None) is None:
        player.ledger_start = player.balance
        player.ledger_sum = 0.0
        player.ledger_count = 0
        player.ledger = []


def post(player, kind, amount, ref=None):
    """Adds amount (coins, negative for a bet) to the balance and records it."""
    if kind not in KINDS:
        raise ValueError("unknown ledger kind " + kind)
    ensure(player)
    amount = float(amount)
    player.balance += amount
    player.ledger_sum += amount
    player.ledger_count += 1
    entry = {"kind": kind, "amount": amount, "balance": player.balance}
    if ref is not None:
        entry["ref"] = ref
    player.ledger.append(entry)
    del player.ledger[:-KEEP]


def set_balance(player, balance):
    post(player, "control", float(balance) - player.balance)


def view(player):
    ensure(player)
    expected = player.ledger_start + player.ledger_sum
    return {"player_id": player.player_id, "start": player.ledger_start, "sum": player.ledger_sum,
            "count": player.ledger_count, "balance": player.balance,
            "consistent": abs(expected - player.balance) < 1e-6, "entries": list(player.ledger)}
