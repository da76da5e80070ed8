"""The client's purchase flow against the server when the receipt post is
lost: the store delivers the same receipt again later, with the same key, and
the coins arrive exactly once."""

import unittest

from tests.tools.gameserver.support import Client, ServerTestCase


class LostReceiptAnswer(ServerTestCase):
    def test_redelivered_receipt_is_credited_once(self):
        cases = [  # (name, fault stage, balance after the lost post)
            ("lost before the server saw it", "before", "50000"),
            ("lost after the server credited it", "after", "60000"),
        ]
        for name, stage, balance_after_loss in cases:
            with self.subTest(name):
                self.server.control("reset")
                client = Client(self.server)
                client.login()
                key = client.post("a/add_purchase_google.php", [("purchase_type", "coins_10000")])
                key = key.data["purchase"]["receipt_key"]
                receipt = [("receipt_key", key), ("receipt", '{"Payload":"%s","TransactionID":"T1"}' % key),
                           ("scene", "Lobby"), ("trigger", "SHOP")]
                self.server.control("fault", {"kind": "drop", "path": "a/add_purchase_google_receipt.php",
                                              "times": 1, "stage": stage})
                with self.assertRaises(ConnectionError):
                    client.post("a/add_purchase_google_receipt.php", receipt)
                self.assertEqual(client.post("a/tick.php").meta["stats"]["Balance_Coins"], balance_after_loss)
                again = client.post("a/add_purchase_google_receipt.php", receipt)
                self.assertOk(again)
                self.assertEqual(again.meta["stats"]["Balance_Coins"], "60000")


if __name__ == "__main__":
    unittest.main()
