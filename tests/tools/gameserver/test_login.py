"""Server list, salt, device and key logins, sessions, request ids, the meta
block and its acknowledgements."""

import json
import socket
import unittest
from urllib.parse import urlsplit

from tests.tools.gameserver.support import APP_KEY, SLOTS_ID, Client, ServerTestCase, md5

from gameserver import meta


def client_player_at_level(n):
    class Player:
        def level(self):
            return (n,)
    return Player()

STAT_KEYS = ("Current_Level", "Current_Level_Name", "Maximum_Bet", "Next_Level", "Next_Level_Name",
             "Prev_Level_Name", "Lower_Points_Limit", "User_Points", "Points_To_Advance",
             "Total_Spins", "Balance_Coins")
INFO_KEYS = ("Name", "Facebook_Connected", "Facebook_Logged_In", "Facebook_Email_Opt_In",
             "Facebook_Email_Opt_In_Bonus", "Facebook_First_Login_Bonus")


class ServerList(ServerTestCase):
    server_args = ("--extra-server", "closed", "--extra-server", "silent")

    def test_config_lists_self_and_failing_servers(self):
        answer = self.server.request("GET", "o/server_config.php")
        self.assertEqual(answer.status, 200)
        servers = json.loads(answer.json["data"]["config"])["servers"]
        urls = list(servers.values())
        self.assertEqual(len(set(urls)), 3)
        self.assertTrue(all(u.endswith("/") for u in urls))
        live = [u for u in urls if urlsplit(u).port == self.server.port]
        self.assertEqual(len(live), 1)
        kinds = []
        for url in urls:
            if url in live:
                continue
            with socket.socket() as s:
                s.settimeout(0.3)
                try:
                    s.connect((urlsplit(url).hostname, urlsplit(url).port))
                    s.sendall(b"GET /o/device_salt.php HTTP/1.1\r\nHost: x\r\n\r\n")
                    s.recv(1)
                    kinds.append("answered")
                except ConnectionRefusedError:
                    kinds.append("closed")
                except socket.timeout:
                    kinds.append("silent")
        self.assertEqual(sorted(kinds), ["closed", "silent"])

    def test_config_can_be_replaced(self):
        urls = self.server.control("config", {"servers": ["closed", "closed", "self"]})["servers"]
        self.assertEqual(len(set(urls)), 3)
        self.server.control("config", {"servers": []})
        config = json.loads(self.server.request("GET", "o/server_config.php").json["data"]["config"])
        self.assertEqual(config["servers"], {})


class DeviceLogin(ServerTestCase):
    def test_salt_is_fresh_text_per_request(self):
        a = self.server.request("GET", "o/device_salt.php").body
        b = self.server.request("GET", "o/device_salt.php").body
        self.assertNotEqual(a, b)
        self.assertGreaterEqual(len(a.strip()), 16)

    def test_credentials(self):
        def fields(salt, **change):
            f = {"id": SLOTS_ID, "pass": md5(salt + APP_KEY), "appID": APP_KEY,
                 "udid": "dev", "instance_id": "i"}
            f.update(change)
            return list(f.items())

        cases = [  # (name, change to the fields, expected status reason or "ok")
            ("good", {}, "ok"),
            ("wrong application id", {"id": "1"}, "invalid device credentials"),
            ("password of another key", {"pass": md5("x" + APP_KEY)}, "invalid device credentials"),
            ("key not 64 hex", {"appID": "ABC", "pass": None}, "invalid device credentials"),
            ("no udid", {"udid": ""}, "missing udid"),
        ]
        for name, change, expected in cases:
            with self.subTest(name):
                client = Client(self.server)
                client.salt = client.get("o/device_salt.php").body.strip()
                if change.get("pass", 1) is None:
                    change["pass"] = md5(client.salt + change["appID"])
                answer = client.post("o/login_d.php", fields(client.salt, **change))
                self.assertEqual(answer.status, 200)
                got = answer.meta["status"] if answer.meta["status"] == "ok" else answer.meta["status_reason"]
                self.assertEqual(got, expected)
                if expected == "ok":
                    self.assertTrue(answer.data["version"])
                    self.assertTrue(answer.meta["next_request_id"])
                    self.assertNotIn("stats", answer.meta)

    def test_player_paths_need_device_and_player_login(self):
        client = Client(self.server)
        client.salt = client.get("o/device_salt.php").body.strip()
        answer = client.post("d/login_device_player_key.php", [("udid", "dev")])
        self.assertEqual((answer.status, answer.body), (401, "Invalid Device Session"))
        self.assertEqual(self.server.request("GET", "a/tick.php").status, 401)
        client.device_login()
        answer = client.post("a/tick.php")
        self.assertEqual(answer.meta["status_reason"], "player not logged in")


class PlayerLogin(ServerTestCase):
    def test_empty_key_makes_a_new_player_with_a_snapshot_in_texts(self):
        client = Client(self.server)
        answer = client.login()
        self.assertTrue(client.key)
        self.assertEqual(answer.meta["player_id"], client.player_id)
        stats = answer.meta["stats"]
        for key in STAT_KEYS:
            self.assertIsInstance(stats[key], str, key)
        self.assertEqual(stats["Balance_Coins"], "50000")
        for key in INFO_KEYS:
            self.assertIsInstance(answer.meta["info"][key], str, key)
        self.assertIsInstance(answer.meta["time"], int)
        self.assertEqual(answer.meta["games_list"]["nightmarrow"]["unlocked"], True)
        self.assertEqual(answer.meta["games_list"]["orbellane_ss"]["unlocked"], True)

        class Locked:  # every shipped game opens at level 1: a game above the player's level is locked
            games = {"later": {"min_level": 3}}

        self.assertFalse(meta.games_list(Locked, client_player_at_level(1))["later"]["unlocked"])
        again = Client(self.server, udid="device-A")
        again.key = client.key
        again.device_login()
        self.assertEqual(again.key_login().data["auth"]["player_id"], client.player_id)

    def test_top_level_has_empty_next_level(self):
        client = Client(self.server)
        client.login()
        self.server.control("player", {"points": 10 ** 9})
        stats = client.post("a/tick.php").meta["stats"]
        self.assertEqual((stats["Next_Level"], stats["Next_Level_Name"]), ("", ""))

    def test_unknown_key_and_wrong_udid_are_refused(self):
        client = Client(self.server)
        client.device_login()
        client.key = "no-such-key"
        self.assertEqual(client.key_login().meta["status_reason"], "invalid device player key")
        client.key, client.udid = "", "other-device"
        self.assertEqual(client.key_login().meta["status_reason"], "device mismatch")

    def test_login_held_by_another_device_needs_force(self):
        first = Client(self.server, udid="device-A")
        first.login()
        second = Client(self.server, udid="device-B")
        second.key = first.key
        second.device_login()
        answer = second.key_login()
        self.assertEqual(answer.meta["status"], "error")
        self.assertEqual(answer.meta["status_reason"], "force login needed")
        self.assertOk(second.key_login(force=True))
        answer = first.post("a/tick.php")
        self.assertEqual((answer.status, answer.body), (401, "Expired User Session"))
        self.assertOk(second.post("a/tick.php"))

    def test_login_elsewhere_set_by_control(self):
        client = Client(self.server)
        client.login()
        self.server.control("player", {"login_elsewhere": True})
        client.device_login()
        self.assertEqual(client.key_login().meta["status_reason"], "force login needed")
        self.assertOk(client.key_login(force=True))

    def test_player_made_by_control_logs_in_with_its_key(self):
        made = self.server.control("player", {"create": True, "device_player_key": "seeded-key",
                                              "balance": 0})["player"]
        client = Client(self.server)
        client.key = "seeded-key"
        client.device_login()
        answer = client.key_login()
        self.assertOk(answer)
        self.assertEqual(answer.data["auth"]["player_id"], made["player_id"])
        self.assertEqual(answer.meta["stats"]["Balance_Coins"], "0")


class RequestIds(ServerTestCase):
    def setUp(self):
        super().setUp()
        self.client = Client(self.server)
        self.client.login()

    def test_each_answer_names_a_new_id(self):
        ids = {self.client.request_id}
        for _ in range(3):
            self.assertOk(self.client.post("a/tick.php"))
            ids.add(self.client.request_id)
        self.assertEqual(len(ids), 4)

    def test_unknown_id_is_refused_and_the_answer_resyncs(self):
        current = self.client.request_id
        answer = self.client.post("a/tick.php", request_id="")
        self.assertEqual(answer.meta["status_reason"], "invalid request id")
        self.assertEqual(answer.meta["next_request_id"], current)
        self.assertOk(self.client.post("a/tick.php"))

    def test_retry_of_an_answered_exchange_is_answered_again_not_rerun(self):
        key = self.client.post("a/add_purchase_google.php", [("purchase_type", "coins_10000")])
        receipt = [("receipt_key", key.data["purchase"]["receipt_key"]), ("receipt", "r-1"),
                   ("scene", "Lobby")]
        rid = self.client.request_id
        first = self.client.post("a/add_purchase_google_receipt.php", receipt, request_id=rid)
        retry = self.client.post("a/add_purchase_google_receipt.php", receipt, request_id=rid, attempt=1)
        self.assertEqual(retry.data, first.data)
        self.assertEqual(retry.meta["stats"]["Balance_Coins"], "60000")
        checks = [e.get("request_id_check") for e in self.server.log() if e["path"].endswith("receipt.php")]
        self.assertEqual(checks, ["fresh", "retry"])
        other = self.client.post("a/tick.php", request_id=rid)
        self.assertOk(other)
        self.assertEqual(self.server.log()[-1]["request_id_check"], "reused")


class MetaQueues(ServerTestCase):
    def test_acknowledged_messages_and_events_leave_the_queue(self):
        client = Client(self.server)
        client.login()
        m1 = self.server.control("message", {"subject": "New Level", "message": "hi"})["created_time"]
        m2 = self.server.control("message", {"subject": "other"})["created_time"]
        s1 = self.server.control("message", {"system": True, "subject": "all"})["created_time"]
        e1 = self.server.control("event", {"game": "testslot", "event": "award",
                                           "data": {"coins": 5}})["created_time"]
        later = self.server.control("event", {"game": "testslot", "event": "award", "due_in": 60})
        meta = client.post("a/tick.php").meta
        self.assertEqual(sorted(m["Created_Time"] for m in meta["player_messages"].values()), [m1, m2])
        self.assertEqual([m["Created_Time"] for m in meta["system_messages"].values()], [s1])
        events = meta["game_events"]["testslot"]
        self.assertEqual(json.loads(events[str(e1)]["data"]), {"coins": 5})
        self.assertGreater(events[str(later["created_time"])]["created_time"], e1)
        meta = client.post("a/tick.php", [("player_messages_read", str(m1)),
                                          ("system_message_read", str(s1)),
                                          ("game_events_processed", "%d,x" % e1)]).meta
        self.assertEqual([m["Created_Time"] for m in meta["player_messages"].values()], [m2])
        self.assertEqual(meta["system_messages"], {})
        self.assertEqual(list(meta["game_events"]["testslot"]), [str(later["created_time"])])

    def test_meta_overrides_and_balance(self):
        client = Client(self.server)
        client.login()
        self.server.control("meta", {"flags": {"show_low_coins_popup": 1},
                                     "low_coins_popup": {"type": "free", "value": 500},
                                     "games_list": None})
        self.server.control("player", {"balance": 12.5})
        meta = client.get("a/tick.php").meta
        self.assertEqual(meta["flags"], {"show_low_coins_popup": 1})
        self.assertEqual(meta["low_coins_popup"]["value"], 500)
        self.assertNotIn("games_list", meta)
        self.assertEqual(meta["stats"]["Balance_Coins"], "12.5")


class SocialLogin(ServerTestCase):
    def test_link_switch_and_unlink(self):
        a = Client(self.server, udid="device-A")
        a.login()
        answer = a.post("a/link_facebook.php", [("token", "fb-user-1"), ("email_opt_in", "true"),
                                                ("appID", "social")])
        self.assertOk(answer)
        self.assertEqual(answer.data["auth"]["player_id"], a.player_id)
        self.assertEqual((answer.meta["info"]["Facebook_Connected"], answer.meta["info"]["Facebook_Logged_In"],
                          answer.meta["info"]["Facebook_Email_Opt_In"]), ("1", "1", "1"))
        b = Client(self.server, udid="device-B")
        b.login()
        switched = b.post("a/link_facebook.php", [("token", "fb-user-1"), ("email_opt_in", "false"),
                                                  ("appID", "social")])
        self.assertEqual(switched.data["auth"], {"player_id": a.player_id, "device_player_key": a.key})
        self.assertEqual(b.post("a/link_facebook.php", [("token", ""), ("email_opt_in", "false"),
                                                       ("appID", "social")]).meta["status_reason"],
                         "invalid social token")
        info = b.get("a/logoff_facebook.php").meta["info"]
        self.assertEqual((info["Facebook_Connected"], info["Facebook_Logged_In"]), ("0", "0"))


class SlotsLog(ServerTestCase):
    def test_unsigned_log_post_is_kept(self):
        answer = self.server.request("POST", "o/slots_log.php",
                                     "subject=bundle&message=failed%20x&timestamp=1&attemptID=0")
        self.assertEqual(answer.status, 200)
        logs = self.server.control("state", method="GET")["slots_log"]
        self.assertEqual(logs, [{"subject": "bundle", "message": "failed x", "timestamp": "1"}])


if __name__ == "__main__":
    unittest.main()
