"""Fault injection, scripted answers and static files."""

import http.client
import json
import os
import socket
import tempfile
import unittest

from tests.tools.gameserver.support import Client, ServerProcess, ServerTestCase


def outcome(server, method, path, timeout=2.0):
    """What a client sees: ("answer", status, body), ("dropped",), ("timeout",)."""
    try:
        answer = server.request(method, path, timeout=timeout)
    except socket.timeout:
        return ("timeout",)
    except (http.client.RemoteDisconnected, ConnectionResetError):
        return ("dropped",)
    return ("answer", answer.status, answer.body)


class Faults(ServerTestCase):
    def test_kinds(self):
        cases = [  # (fault, what the client sees)
            ({"kind": "status", "status": 503, "body": "busy"}, ("answer", 503, "busy")),
            ({"kind": "status", "status": 401, "body": "Disabled User Account"},
             ("answer", 401, "Disabled User Account")),
            ({"kind": "drop"}, ("dropped",)),
            ({"kind": "delay", "delay": 1.0}, ("timeout",)),
        ]
        for fault, expected in cases:
            with self.subTest(fault=fault):
                self.server.control("fault", dict(fault, path="o/device_salt.php"))
                timeout = 0.3 if fault["kind"] == "delay" else 2.0
                self.assertEqual(outcome(self.server, "GET", "o/device_salt.php", timeout), expected)
                after = outcome(self.server, "GET", "o/device_salt.php")
                self.assertEqual(after[:2], ("answer", 200), "a fault of times 1 is used once")

    def test_a_fault_may_hit_a_share_of_the_paths_it_begins(self):
        self.server.control("fault", {"kind": "status", "status": 500, "path": "o/device_*", "chance": 0.3,
                                      "seed": 4, "times": -1})
        hits = [outcome(self.server, "GET", "o/device_salt.php")[1] == 500 for _ in range(200)]
        self.assertTrue(45 <= sum(hits) <= 75, sum(hits))  # about 60 of 200, from its own seeded draws
        self.assertEqual(outcome(self.server, "GET", "o/server_config.php")[1], 200, "another path is not hit")
        self.server.control("fault/clear")
        self.server.control("fault", {"kind": "status", "status": 500, "path": "o/device_*", "chance": 0.3,
                                      "seed": 4, "times": -1})
        again = [outcome(self.server, "GET", "o/device_salt.php")[1] == 500 for _ in range(200)]
        self.assertEqual(again, hits, "the same seed hits the same requests")

    def test_a_patch_sets_members_of_the_real_answer(self):
        client = Client(self.server)
        client.login()
        self.server.control("fault", {"kind": "patch", "path": "a/tick.php",
                                      "set": {"meta.stats.Balance_Coins": "1e300", "data.extra": -500}})
        answer = client.post("a/tick.php")
        self.assertEqual(answer.meta["stats"]["Balance_Coins"], "1e300")
        self.assertEqual(answer.data["extra"], -500)
        self.assertEqual(answer.meta["status"], "ok", "the rest is the real answer")
        self.assertEqual(client.post("a/tick.php").meta["stats"]["Balance_Coins"], "50000")
        for bad in ({"kind": "patch", "path": "a/tick.php"}, {"kind": "status", "chance": 0},
                    {"kind": "status", "chance": 1.5}):
            with self.subTest(bad=bad):
                with self.assertRaises(Exception):
                    self.server.control("fault", bad)

    def test_hostile_bodies_and_redirects(self):
        self.server.control("fault", {"kind": "redirect", "path": "a/tick.php",
                                      "location": "http://elsewhere.invalid/steal.php"})
        conn = self.server.connection()
        conn.request("GET", "/a/tick.php")
        answer = conn.getresponse()
        answer.read()
        self.assertEqual((answer.status, answer.getheader("Location")), (307, "http://elsewhere.invalid/steal.php"))
        conn.close()

        for announce in (True, False):
            with self.subTest(announce=announce):
                self.server.control("fault", {"kind": "big", "path": "a/tick.php", "size": 200000,
                                              "announce": announce})
                conn = self.server.connection()
                conn.request("GET", "/a/tick.php")
                answer = conn.getresponse()
                self.assertEqual(answer.getheader("Content-Length"), "200000" if announce else None)
                self.assertEqual(answer.read(), b"x" * 200000)
                conn.close()

        self.server.control("fault", {"kind": "drip", "path": "a/tick.php", "interval": 0.5,
                                      "body": "0123456789"})
        self.assertEqual(outcome(self.server, "GET", "a/tick.php", timeout=0.3), ("timeout",))

    def test_malformed_answer_does_not_parse(self):
        self.server.control("fault", {"kind": "malformed", "path": "o/server_config.php"})
        body = self.server.request("GET", "o/server_config.php").body
        self.assertRaises(ValueError, json.loads, body)

    def test_scope_by_path_and_count(self):
        self.server.control("fault", {"kind": "status", "status": 500, "path": "o/server_config.php",
                                      "times": 2})
        self.assertEqual(self.server.request("GET", "o/device_salt.php").status, 200)
        statuses = [self.server.request("GET", "o/server_config.php").status for _ in range(3)]
        self.assertEqual(statuses, [500, 500, 200])
        self.server.control("fault", {"kind": "status", "status": 502, "times": -1})
        statuses = [self.server.request("GET", p).status for p in ("o/device_salt.php", "a/tick.php")]
        self.assertEqual(statuses, [502, 502])
        self.server.control("fault/clear")
        self.assertEqual(self.server.request("GET", "o/device_salt.php").status, 200)

    def test_answer_lost_after_processing_is_replayed_on_retry(self):
        client = Client(self.server)
        client.login()
        key = client.post("a/add_purchase_google.php", [("purchase_type", "coins_10000")])
        fields = [("receipt_key", key.data["purchase"]["receipt_key"]), ("receipt", "r")]
        self.server.control("fault", {"kind": "drop", "stage": "after",
                                      "path": "a/add_purchase_google_receipt.php"})
        rid = client.request_id
        with self.assertRaises((http.client.RemoteDisconnected, ConnectionResetError)):
            client.post("a/add_purchase_google_receipt.php", fields)
        retry = client.post("a/add_purchase_google_receipt.php", fields, request_id=rid, attempt=1)
        self.assertOk(retry)
        self.assertEqual(retry.data["result"], "credited")
        self.assertEqual(retry.meta["stats"]["Balance_Coins"], "60000")
        entries = [e for e in self.server.log() if e["path"] == "a/add_purchase_google_receipt.php"]
        self.assertEqual([(e["outcome"], e["attempt"]) for e in entries], [("dropped", "0"), ("replayed", "1")])

    def test_bad_fault_descriptions_are_refused(self):
        for desc in ({"kind": "explode"}, {"kind": "delay"}, {"kind": "status", "status": 42},
                     {"kind": "drop", "times": 0}, {"kind": "drop", "stage": "during"},
                     {"kind": "redirect"}, {"kind": "redirect", "status": 200, "location": "/x"},
                     {"kind": "big", "size": 0}, {"kind": "drip", "interval": 0}):
            with self.subTest(desc=desc):
                answer = self.server.request("POST", "_control/fault", json.dumps(desc))
                self.assertEqual(answer.status, 400)


class Scripts(ServerTestCase):
    def test_scripted_answers_in_order_then_the_handler_again(self):
        client = Client(self.server)
        client.login()
        self.server.control("script", {"path": "a/tick.php", "answers": [
            {"data": {"n": "1"}},
            {"meta": {"status": "error", "status_reason": "scripted"}},
        ]})
        first, second, third = (client.post("a/tick.php") for _ in range(3))
        self.assertEqual(first.data, {"n": "1"})
        self.assertIn("stats", first.meta)
        self.assertEqual((second.meta["status"], second.meta["status_reason"]), ("error", "scripted"))
        self.assertEqual(third.data, {})

    def test_path_without_handler_is_served_by_its_script(self):
        client = Client(self.server)
        client.login()
        self.assertEqual(client.get("a/not_served_here.php").status, 404)
        self.server.control("script", {"path": "a/not_served_here.php", "repeat": True,
                                       "answers": [{"data": {"n": "2"}}]})
        for _ in range(2):
            answer = client.post("a/not_served_here.php")
            self.assertOk(answer)
            self.assertEqual(answer.data, {"n": "2"})


class StaticFiles(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.TemporaryDirectory()
        root = os.path.join(cls.tmp.name, "static")
        os.makedirs(os.path.join(root, "bundles"))
        with open(os.path.join(root, "bundles", "common.bundle"), "wb") as f:
            f.write(b"\x00bundle")
        with open(os.path.join(cls.tmp.name, "secret.txt"), "w") as f:
            f.write("outside")
        cls.server = ServerProcess("--static", root)

    @classmethod
    def tearDownClass(cls):
        cls.server.stop()
        cls.tmp.cleanup()

    def test_files_under_the_folder_only(self):
        cases = [
            ("static/bundles/common.bundle", 200),
            ("static/../secret.txt", 404),
            ("static/%2e%2e/secret.txt", 404),
            ("static/bundles", 404),
            ("static/missing", 404),
        ]
        for path, status in cases:
            with self.subTest(path=path):
                self.assertEqual(self.server.request("GET", path).status, status)
        self.assertEqual(self.server.request("GET", "static/bundles/common.bundle").body, "\x00bundle")
        self.server.control("fault", {"kind": "status", "status": 500, "path": "static/bundles/common.bundle"})
        self.assertEqual(self.server.request("GET", "static/bundles/common.bundle").status, 500)


if __name__ == "__main__":
    unittest.main()
