"""The protocol rules beyond the signature: field order, attempts, login
forms, the server's clock, player sessions, methods and decoy request ids."""

import time
import unittest

from tests.tools.gameserver.support import Client, ServerTestCase
from gameserver import rules
from gameserver.routing import DEVICE, PLAYER

TAIL = [("request_id", "r1"), ("timestamp", "5"), ("attemptID", "0"), ("post_hash", "h0")]
RETRY = [("timestamp", "6"), ("attemptID", "1"), ("post_hash", "h1")]
STATE = [("tracking_client_state", "lobby")]
DEVICE_FORM = [("id", "207"), ("pass", "p"), ("appID", "k"), ("udid", "u"), ("instance_id", "i")]


class FieldOrder(unittest.TestCase):
    CASES = [  # (name, path, fields, None or a text the refusal contains)
        ("a transport post", "a/tick.php", [("x", "1")] + STATE + TAIL, None),
        ("a retried post", "a/tick.php", STATE + TAIL + RETRY, None),
        ("a restart after a re-login", "a/tick.php", STATE + TAIL + RETRY + STATE + TAIL, None),
        ("the device login", "o/login_d.php", DEVICE_FORM + TAIL, None),
        ("timestamp before request_id", "a/tick.php",
         STATE + [("timestamp", "5")] + TAIL, "field order: timestamp before request_id"),
        ("attempts skip one", "a/tick.php",
         STATE + TAIL + [("timestamp", "6"), ("attemptID", "2"), ("post_hash", "h")], "count 0, 1"),
        ("attempts start at 1", "a/tick.php",
         STATE + TAIL[:2] + [("attemptID", "1"), ("post_hash", "h")], "count 0, 1"),
        ("attempt is no number", "a/tick.php",
         STATE + TAIL[:2] + [("attemptID", "x"), ("post_hash", "h")], "count 0, 1"),
        ("a sixth attempt", "a/tick.php",
         STATE + TAIL + sum(([("timestamp", "6"), ("attemptID", str(n)), ("post_hash", "h")]
                             for n in range(1, 6)), []), "from 0 to 4"),
        ("hash before attemptID", "a/tick.php",
         STATE + TAIL[:2] + [("post_hash", "h"), ("attemptID", "0")], "post_hash where attemptID must come"),
        ("no hash", "a/tick.php", STATE + TAIL[:3], "missing field: post_hash"),
        ("a field after the hash", "a/tick.php", STATE + TAIL + [("x", "1")], "post_hash must be the last"),
        ("no request id", "a/tick.php", STATE + [("x", "1")], "missing field: request_id"),
        ("no client state", "a/tick.php", [("x", "1")] + TAIL, "tracking_client_state"),
        ("a restart without client state", "a/tick.php", STATE + TAIL + [("x", "1")] + TAIL,
         "tracking_client_state"),
        ("device login out of order", "o/login_d.php",
         [DEVICE_FORM[1], DEVICE_FORM[0]] + DEVICE_FORM[2:] + TAIL, "login form fields"),
        ("key login without logout", "d/login_device_player_key.php",
         [("udid", "u"), ("device_player_key", ""), ("force_login", "false")] + TAIL, "login form fields"),
        ("token post with a client state", "a/link_facebook.php",
         [("token", "t"), ("email_opt_in", "true"), ("appID", "a")] + STATE + TAIL, "login form fields"),
    ]

    def test_table(self):
        for name, path, fields, refusal in self.CASES:
            with self.subTest(name):
                got = rules.field_order(path, fields)
                if refusal is None:
                    self.assertIsNone(got)
                else:
                    self.assertIsNotNone(got)
                    self.assertIn(refusal, got)

    def test_player_paths_need_a_player_whatever_the_route_says(self):
        self.assertEqual(rules.access_for("games/orbellane/spin.php", DEVICE), PLAYER)
        self.assertEqual(rules.access_for("a/tick.php", DEVICE), PLAYER)
        self.assertEqual(rules.access_for("d/login_device_player_key.php", DEVICE), DEVICE)

    def test_timestamps_against_the_servers_clock(self):
        now = 1_800_000_000_000_000
        cases = [(now, None), (now - 4_900_000, None), (now + 5_100_000, "+5.1 s off"),
                 (now - 3600_000_000, "-3600.0 s off"), ("soon", "not microseconds")]
        for stamp, refusal in cases:
            with self.subTest(stamp):
                got = rules.timestamp_off([("timestamp", "1"), ("timestamp", str(stamp))], now, 5)
                if refusal is None:
                    self.assertIsNone(got)
                else:
                    self.assertIn(refusal, got)


class RulesOverHttp(ServerTestCase):
    server_args = ("--clock-offset", "3600")

    def test_posts_carry_the_servers_clock(self):
        client = Client(self.server)
        client.login()
        self.assertGreater(client.clock_offset_us, 3590_000_000, "the answers' time runs an hour ahead")
        self.assertOk(client.post("a/tick.php"))
        device_clock = client.post("a/tick.php", timestamp=time.time_ns() // 1000)
        self.assertEqual(device_clock.meta["status"], "error")
        self.assertIn("off the server clock", device_clock.meta["status_reason"])
        entry = self.server.log()[-1]
        self.assertIn("off the server clock", entry["rule"])
        self.assertOk(client.post("a/tick.php"))

    def test_request_ids_come_only_from_signed_answers(self):
        client = Client(self.server)
        client.login()
        signed_id = client.request_id
        decoy = client.get("a/tick.php").meta["next_request_id"]
        self.assertTrue(decoy)
        self.assertNotEqual(decoy, signed_id)
        taken = client.post("a/tick.php", request_id=decoy)
        self.assertEqual(taken.meta["status_reason"], "request id taken from an unsigned answer")
        self.assertOk(client.post("a/tick.php"))

    def test_wrong_methods_and_missing_sessions_are_refused_by_name(self):
        client = Client(self.server)
        cases = [("GET", "o/login_d.php", "method GET not allowed for o/login_d.php (use POST)"),
                 ("POST", "o/device_salt.php", "method POST not allowed for o/device_salt.php (use GET)")]
        for method, path, reason in cases:
            with self.subTest(path):
                answer = self.server.request(method, path, "" if method == "POST" else None)
                self.assertEqual(answer.status, 200)
                self.assertEqual((answer.meta["status"], answer.meta["status_reason"]), ("error", reason))
        self.server.control("script", {"path": "games/orbellane/spin.php", "answers": [{"data": {}}]})
        client.device_login()
        answer = client.post("games/orbellane/spin.php", [("spin", "1")])
        self.assertEqual(answer.meta["status_reason"], "player not logged in")

    def test_a_form_out_of_order_is_refused_and_changes_nothing(self):
        client = Client(self.server)
        client.login()
        before = client.request_id
        answer = client.post("a/add_purchase_google.php", [("purchase_type", "coins_10000")], client_state=None)
        self.assertEqual(answer.meta["status"], "error")
        self.assertIn("tracking_client_state", answer.meta["status_reason"])
        self.assertEqual(client.request_id, before, "the refused post used up no request id")
        self.assertFalse(self.server.control("state", method="GET")["purchases"])


if __name__ == "__main__":
    unittest.main()
