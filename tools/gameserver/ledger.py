"""The coin ledger: every change of a player's balance is an entry, and the
balance always equals the sum of the entries. Handlers change coins only
through `credit`; `consistent` is what tests and the control API check."""

EPSILON = 1e-6


def open_ledger(player):
    """A player's first entry: the balance it was created with."""
    if not getattr(player, "ledger", None):
        player.ledger = [{"reason": "opening balance", "coins": float(player.balance)}]


def credit(player, coins, reason):
    """Adds coins (negative: takes them) with the reason; returns the new balance."""
    open_ledger(player)
    coins = float(coins)
    player.ledger.append({"reason": str(reason), "coins": coins})
    player.balance = float(player.balance) + coins
    return player.balance


def set_balance(player, balance, reason="control"):
    """Moves the balance to a value through one entry."""
    open_ledger(player)
    return credit(player, float(balance) - total(player), reason)


def total(player):
    open_ledger(player)
    return sum(e["coins"] for e in player.ledger)


def consistent(player):
    return abs(total(player) - float(player.balance)) <= EPSILON * max(1.0, abs(float(player.balance)))


def view(player):
    return {"player_id": player.player_id, "balance": player.balance, "ledger_total": total(player),
            "consistent": consistent(player), "entries": list(player.ledger)}
