"""The server as a process: TLS, stopping, port file, state folder, logs."""

import http.client
import json
import os
import shutil
import signal
import ssl
import tempfile
import unittest

from tests.tools.gameserver.support import Client, ServerProcess
from gameserver.make_test_cert import make_test_cert


@unittest.skipUnless(shutil.which("openssl"), "needs the openssl command line")
class Tls(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.TemporaryDirectory()
        cls.cert, key = make_test_cert(cls.tmp.name)
        cls.server = ServerProcess("--tls-cert", cls.cert, "--tls-key", key, tls_ca=cls.cert)

    @classmethod
    def tearDownClass(cls):
        cls.server.stop()
        cls.tmp.cleanup()

    def test_login_chain_over_verified_tls(self):
        config = json.loads(self.server.request("GET", "o/server_config.php").json["data"]["config"])
        self.assertTrue(all(u.startswith("https://") for u in config["servers"].values()))
        client = Client(self.server)
        self.assertEqual(client.login().meta["status"], "ok")

    def test_untrusting_client_and_plain_http_get_no_answer(self):
        untrusting = http.client.HTTPSConnection("localhost", self.server.port, timeout=5,
                                                 context=ssl.create_default_context())
        plain = http.client.HTTPConnection("127.0.0.1", self.server.port, timeout=5)
        cases = [(untrusting, ssl.SSLCertVerificationError),
                 (plain, (http.client.RemoteDisconnected, ConnectionResetError, http.client.BadStatusLine))]
        for conn, error in cases:
            with self.subTest(conn=type(conn).__name__), self.assertRaises(error):
                try:
                    conn.request("GET", "/o/device_salt.php")
                    conn.getresponse()
                finally:
                    conn.close()
        self.assertEqual(self.server.request("GET", "o/device_salt.php").status, 200)


class Lifecycle(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.addCleanup(self.tmp.cleanup)

    def test_stops_cleanly(self):
        for how in ("SIGTERM", "SIGINT", "control"):
            with self.subTest(how):
                server = ServerProcess()
                if how == "control":
                    server.control("stop")
                    code = server.stop(sig=None)
                else:
                    code = server.stop(getattr(signal, how))
                self.assertEqual(code, 0, server.console[1])

    def test_state_folder_keeps_players_across_restarts(self):
        state = os.path.join(self.tmp.name, "state")
        server = ServerProcess("--state-dir", state)
        client = Client(server)
        client.login()
        server.control("player", {"balance": 777})
        server.stop()
        server = ServerProcess("--state-dir", state)
        self.addCleanup(server.stop)
        again = Client(server)
        again.key = client.key
        again.device_login()
        answer = again.key_login()
        self.assertEqual(answer.data["auth"]["player_id"], client.player_id)
        self.assertEqual(answer.meta["stats"]["Balance_Coins"], "777")

    def test_port_file_and_request_log_file_but_no_secrets_on_the_console(self):
        port_file = os.path.join(self.tmp.name, "port")
        log_file = os.path.join(self.tmp.name, "requests.jsonl")
        server = ServerProcess("--port-file", port_file, "--log", log_file, "--verbose")
        client = Client(server)
        client.login()
        client.post("a/tick.php", [("note", "secret-note")])
        server.stop()
        with open(port_file) as f:
            self.assertEqual(int(f.read()), server.port)
        with open(log_file) as f:
            entries = [json.loads(line) for line in f]
        self.assertEqual([e["path"] for e in entries],
                         ["o/device_salt.php", "o/login_d.php", "d/login_device_player_key.php", "a/tick.php"])
        self.assertIn(["note", "secret-note"], entries[-1]["fields"])
        out, err = server.console
        self.assertEqual(out.strip(), "listening 127.0.0.1:%d" % server.port)
        for secret in (client.salt, client.key, "secret-note", client.request_id):
            self.assertNotIn(secret, out + err)
        self.assertIn("a/tick.php", err)


if __name__ == "__main__":
    unittest.main()
