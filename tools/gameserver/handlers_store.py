"""Store purchases: product list, receipt key, receipt (credits the coins,
which reach the client in the meta block, and an offer product's wheel
spins) and cancellation."""

from . import ledger
from .protocol import number_text, sha256_hex
from .routing import PLAYER, Reply, Route
from .state import Purchase


def product_list(call):
    return Reply({
        "product_list": call.state.products,
        "purchase_bonuses": {"mystery_box_ready": False, "penny_pot_ready": False,
                             "penny_pot_coins": 0, "penny_pot_threshold": 0,
                             "penny_pot_percents": "0", "mystery_box_ready_time": 0},
        "currency": "USD",
    })


def receipt_key(call):
    product_id = call.form.get("purchase_type", "")
    product = call.state.product(product_id)
    if product is None:
        return Reply.fail("unknown product")
    key = call.state.token(16)
    coins = float(product.get("Coins", "0"))
    call.state.purchases[key] = Purchase(key, product.get("Name", product_id), call.player.player_id, coins)
    text = number_text(coins)
    return Reply({"purchase": {"receipt_key": key, "bonus_percentage": "0", "base_coins": text,
                               "bonus_coins": "0", "total_coins": text}})


def _own_purchase(call):
    p = call.state.purchases.get(call.form.get("receipt_key", ""))
    if p is None or p.player_id != call.player.player_id:
        return None
    return p


def receipt(call):
    """Credits a key once. The same receipt sent again for a credited key
    answers "ok" without coins, so a client that lost the first answer can
    confirm the store purchase; a receipt is never good for two keys."""
    p = _own_purchase(call)
    if p is None:
        return Reply.fail("unknown receipt key")
    text = call.form.get("receipt", "")
    if not text:
        return Reply.fail("missing receipt")
    digest = sha256_hex(text)
    if p.state == "cancelled":
        return Reply.fail("purchase cancelled")
    if p.state == "credited":
        if p.receipt_digest == digest:
            return Reply({"receipt_key": p.receipt_key, "coins": "0", "result": "already credited"})
        return Reply.fail("purchase already credited")
    other = call.state.receipt_in_use(digest)
    if other is not None and other is not p:
        return Reply.fail("receipt already used")
    ledger.post(call.player, "purchase", p.coins, p.receipt_key)
    product = call.state.product(p.product) or {}
    spins = int(product.get("Wheel_Spins", "0"))
    if spins > 0:
        call.player.wheel["extra_spins"] += spins
    p.state = "credited"
    p.receipt_digest = digest
    p.scene = call.form.get("scene", "")
    p.trigger = call.form.get("trigger")
    return Reply({"receipt_key": p.receipt_key, "coins": number_text(p.coins), "result": "credited"})


def cancel(call):
    p = _own_purchase(call)
    if p is None:
        return Reply.fail("unknown receipt key")
    if p.state == "credited":
        return Reply.fail("purchase already credited")
    p.state = "cancelled"
    p.reason = call.form.get("reason", "")
    return Reply({"receipt_key": p.receipt_key, "result": "cancelled"})


ROUTES = [
    Route("a/get_purchase_google_list.php", product_list, PLAYER),
    Route("a/add_purchase_google.php", receipt_key, PLAYER, ("POST",)),
    Route("a/add_purchase_google_receipt.php", receipt, PLAYER, ("POST",)),
    Route("a/add_purchase_google_cancel.php", cancel, PLAYER, ("POST",)),
]
