"""Purchases: product list, receipt key, receipt credit, cancellation."""

import unittest

from tests.tools.gameserver.support import Client, ServerTestCase


class Purchases(ServerTestCase):
    def setUp(self):
        super().setUp()
        self.client = Client(self.server)
        self.client.login()

    def key_for(self, product="coins_10000"):
        answer = self.client.post("a/add_purchase_google.php", [("purchase_type", product)])
        self.assertOk(answer)
        return answer.data["purchase"]["receipt_key"]

    def receipt(self, key, receipt, trigger=None):
        fields = [("receipt_key", key), ("receipt", receipt), ("scene", "Lobby")]
        if trigger:
            fields.append(("trigger", trigger))
        return self.client.post("a/add_purchase_google_receipt.php", fields)

    def balance(self, answer):
        return answer.meta["stats"]["Balance_Coins"]

    def test_product_list(self):
        data = self.client.get("a/get_purchase_google_list.php").data
        listed = data["product_list"]
        self.assertEqual(list(listed), ["0", "1", "2"], "keyed by place, as the shop reads them")
        product = listed["0"]
        self.assertEqual((product["Name"], product["Coins"]), ("coins_10000", "10000"))
        self.assertEqual(listed["1"]["Features"], "penny_pot_bonus")
        bonus = data["purchase_bonuses"]
        self.assertEqual(bonus["penny_pot_percents"], "0,10,15")
        self.assertEqual((bonus["penny_pot_coins"], bonus["penny_pot_threshold"]), (3000.0, 10000.0))
        self.assertFalse(bonus["penny_pot_ready"])
        self.assertTrue(bonus["mystery_box_ready"])

    def test_receipt_credits_once_through_the_meta_block(self):
        key = self.key_for()
        answer = self.receipt(key, '{"Payload":"%s"}' % key, trigger="SHOP")
        self.assertOk(answer)
        self.assertEqual(self.balance(answer), "60000")
        cases = [  # (name, receipt key, receipt, expected status reason or "ok", balance after)
            ("same receipt again confirms without coins", key, '{"Payload":"%s"}' % key, "ok", "60000"),
            ("other receipt for a credited key", key, "other", "purchase already credited", None),
            ("credited receipt for a new key", self.key_for(), '{"Payload":"%s"}' % key,
             "receipt already used", None),
            ("unknown key", "nope", "r", "unknown receipt key", None),
            ("empty receipt", self.key_for(), "", "missing receipt", None),
            ("unknown product", None, None, "unknown product", None),
        ]
        for name, rkey, text, expected, balance in cases:
            with self.subTest(name):
                if rkey is None:
                    got = self.client.post("a/add_purchase_google.php", [("purchase_type", "nothing")])
                else:
                    got = self.receipt(rkey, text)
                status = got.meta["status"]
                self.assertEqual(status if status == "ok" else got.meta["status_reason"], expected)
                if balance:
                    self.assertEqual(self.balance(got), balance)
        purchase = [p for p in self.server.control("state", method="GET")["purchases"]
                    if p["receipt_key"] == key][0]
        self.assertEqual((purchase["state"], purchase["trigger"], purchase["scene"]),
                         ("credited", "SHOP", "Lobby"))

    def test_cancelled_key_is_never_credited(self):
        key = self.key_for()
        answer = self.client.post("a/add_purchase_google_cancel.php",
                                  [("receipt_key", key), ("reason", "FAIL: UserCancelled")])
        self.assertOk(answer)
        self.assertEqual(self.receipt(key, "r").meta["status_reason"], "purchase cancelled")
        credited = self.key_for()
        self.assertOk(self.receipt(credited, "r2"))
        answer = self.client.post("a/add_purchase_google_cancel.php",
                                  [("receipt_key", credited), ("reason", "late")])
        self.assertEqual(answer.meta["status_reason"], "purchase already credited")
        self.assertEqual(self.balance(self.client.get("a/tick.php")), "60000")

    def test_keys_belong_to_their_player(self):
        key = self.key_for()
        other = Client(self.server, udid="device-B")
        other.login()
        answer = other.post("a/add_purchase_google_receipt.php", [("receipt_key", key), ("receipt", "r")])
        self.assertEqual(answer.meta["status_reason"], "unknown receipt key")

    def bonuses(self):
        return self.client.get("a/get_purchase_google_list.php").data["purchase_bonuses"]

    def test_credited_purchases_feed_the_pot_by_their_percent(self):
        # (product, pot after its credit): coins_10000 feeds nothing, coins_60000
        # adds 10 % of 60,000 to the 3,000 the pot starts with.
        for product, pot in [("coins_10000", 3000.0), ("coins_60000", 9000.0)]:
            with self.subTest(product):
                key = self.key_for(product)
                self.assertOk(self.receipt(key, '{"Payload":"%s"}' % key))
                self.assertEqual(self.bonuses()["penny_pot_coins"], pot)
        self.assertFalse(self.bonuses()["penny_pot_ready"], "below the 10,000 threshold")
        key = self.key_for("coins_60000")
        self.client.post("a/add_purchase_google.php", [("purchase_type", "coins_60000")])  # never credited
        self.assertEqual(self.bonuses()["penny_pot_coins"], 9000.0)
        self.assertOk(self.receipt(key, '{"Payload":"%s"}' % key))
        self.assertTrue(self.bonuses()["penny_pot_ready"], "15,000 of 10,000")

    def test_a_box_claim_moves_its_ready_time_a_day_on(self):
        self.assertTrue(self.bonuses()["mystery_box_ready"])
        claim = self.client.post("a/claim_mystery_box_bonus.php", [])
        self.assertOk(claim)
        after = self.bonuses()
        self.assertFalse(after["mystery_box_ready"])
        self.assertAlmostEqual(after["mystery_box_ready_time"] - claim.meta["time"], 24 * 3_600_000_000,
                               delta=60_000_000)
        second = self.client.post("a/claim_mystery_box_bonus.php", [])
        self.assertEqual(second.meta["status_reason"], "mystery box not ready")


if __name__ == "__main__":
    unittest.main()
