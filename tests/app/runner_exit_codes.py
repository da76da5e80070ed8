"""The runner's exit code and summary against a local game server with faults:
non-zero exactly when the run's job failed, with the reason printed.

python3 tests/app/runner_exit_codes.py [--slotclient PATH]
"""

import argparse
import os
import re
import subprocess
import sys
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, ROOT)
from tests.tools.gameserver.support import ServerProcess  # noqa: E402

SLOTCLIENT = os.path.join(ROOT, "build", "test", "app", "slotclient")
RUN_TIMEOUT = 300  # seconds of real time for one run
COINS = r"\d{1,3}(,\d{3})*(\.\d\d)?"  # an amount as the runner writes it: "50,362", "12.50"


class RunnerExitCodes(unittest.TestCase):
    def run_client(self, server, *args):
        base = "http://%s:%d/" % (server.host, server.port)
        done = subprocess.run([SLOTCLIENT, "--fast", "--base-url", base, "--server-config-url",
                               base + "o/server_config.php", *args], capture_output=True, text=True,
                              timeout=RUN_TIMEOUT)
        return done.returncode, done.stdout, done.stderr

    def with_server(self, *server_args, faults=(), config=None):
        server = ServerProcess(*server_args)
        self.addCleanup(server.stop)
        for fault in faults:
            server.control("fault", fault)
        if config is not None:
            server.control("config", {"servers": config})
        return server

    def test_a_plain_run_succeeds_and_reports_its_heartbeat(self):
        code, out, err = self.run_client(self.with_server())
        self.assertEqual(code, 0, out + err)
        self.assertRegex(out, r"heartbeat: [1-9]\d* ticks sent, [1-9]\d* answered")
        self.assertIn("0 calls restarted after a new login", out)

    def test_a_fail_over_to_the_next_server_is_a_success(self):
        server = self.with_server(config=["closed"] * 7 + ["self"])
        code, out, err = self.run_client(server, "--seed", "1")
        self.assertIn("Null response from server", out, "the run failed over")
        self.assertEqual(code, 0, out + err)

    def test_a_restart_storm_fails_with_its_reason_and_counts_the_restarts(self):
        server = self.with_server(faults=[{"kind": "status", "status": 500, "body": "oops", "path": "a/tick.php",
                                           "times": -1}])
        code, out, err = self.run_client(server)
        self.assertEqual(code, 1, out + err)
        self.assertIn("slotclient: failed: no tick was answered", err)
        restarts = int(out.split(" calls restarted after a new login")[0].rsplit(" ", 1)[1])
        # 10 s of game time hold the pauses of 1, 2 and 4 s, not the 8 s after them.
        self.assertIn(restarts, (3, 4), out)

    def test_a_failed_purchase_fails_the_run(self):
        server = self.with_server(faults=[{"kind": "status", "status": 400, "body": "bad",
                                           "path": "a/add_purchase_google.php", "times": -1}])
        code, out, err = self.run_client(server, "--buy", "coins_10000")
        self.assertEqual(code, 1, out + err)
        self.assertIn("slotclient: failed: buying coins_10000 failed: PURCHASE KEY RETRIEVAL FAILED", err)

    def test_a_large_balance_prints_through_the_coin_formatting(self):
        code, out, err = self.run_client(self.with_server("--start-balance", "123456789012.5"))
        self.assertEqual(code, 0, out + err)
        self.assertIn("balance 123,456,789,012.50 coins", out)

    def test_a_balance_past_every_bound_fails_the_login_with_the_bound_named(self):
        code, out, err = self.run_client(self.with_server("--start-balance", "1e308"))
        self.assertEqual(code, 1, out + err)
        self.assertIn("refused: Balance_Coins 1e+308 is past the bound of 1,000,000,000,000 coins (maxCoins)", out)
        self.assertIn("slotclient: failed: the player was not logged in", err)
        self.assertNotIn("0" * 30, out, "no amount is written out in hundreds of digits")

    def test_a_game_whose_session_cannot_start_ends_the_run_at_once(self):
        server = self.with_server(*self.GAME_SERVER)
        server.control("script", {"path": "games/testslot/game_session.php",
                                  "answers": [{"meta": {"status": "error", "status_reason": "maintenance"}}]})
        code, out, err = self.run_client(server, "--game", "testslot", "--spins", "20")
        self.assertEqual(code, 1, out + err)
        self.assertIn('slotclient: failed: the game "testslot" did not start: '
                      'The game session of "testslot" failed: maintenance', err)
        game_time = float(re.search(r"([0-9.]+) s of game time", out).group(1))
        self.assertLess(game_time, 30, "the run ends once the game cannot start, not at its 660 s budget")

    # The server's default timestamp slack: a fast run's posts follow the real clock.
    GAME_SERVER = ("--seed", "5")

    def test_a_game_run_plays_its_spins_and_reports_each(self):
        code, out, err = self.run_client(self.with_server(*self.GAME_SERVER), "--game", "testslot", "--spins", "12")
        self.assertEqual(code, 0, out + err)
        lines = [l for l in out.splitlines() if l.startswith("spin ")]
        self.assertEqual(len(lines), 12, out)
        for n, line in enumerate(lines, 1):
            self.assertRegex(line, r"^spin %d: (paid|free) bet %s, stops \d+(,\d+){4}, win %s, "
                                   r"balance %s, free games left \d+$" % (n, COINS, COINS, COINS))
        self.assertRegex(out, r"game testslot: 12 spins \(\d+ paid, \d+ free\), total bet %s, total win "
                              r"%s, return to player \d+\.\d%%, features \d+" % (COINS, COINS))
        self.assertRegex(out, r"balance check: held after all 12 spins \(nothing pending, the shown balance is the "
                              r"server's %s\)" % COINS)

    def test_a_game_whose_spins_fail_fails_the_run(self):
        server = self.with_server(*self.GAME_SERVER)
        server.control("script", {"path": "games/testslot/spin.php", "repeat": True,
                                  "answers": [{"meta": {"status": "error", "status_reason": "insufficient balance"}}]})
        code, out, err = self.run_client(server, "--game", "testslot", "--spins", "5")
        self.assertEqual(code, 1, out + err)
        self.assertIn("slotclient: failed: game testslot: the game scene closed after 0 spins", err)

    def test_an_unknown_game_fails_with_its_reason(self):
        code, out, err = self.run_client(self.with_server(), "--game", "nosuch", "--spins", "1")
        self.assertEqual(code, 1, out + err)
        self.assertIn('slotclient: failed: the game table has no row "nosuch"', err)

    def test_a_sidebar_bundle_that_finds_no_grid_fails_the_run(self):
        server = self.with_server()
        server.control("catalogue", {"listed": {
            "client.bundled_resources.dialogs": "dialogs.bundle", "client.common_assets": "common_assets.bundle",
            "client.sidebar_special.daily": "sidebar.bundle", "client.sidebar_special.nowhere": "sidebar_nowhere.bundle"}})
        code, out, err = self.run_client(server)
        self.assertEqual(code, 1, out + err)
        self.assertIn("side bar: 005_SidebarBundle, 2 cells", out, "the one with a grid stands in it")
        self.assertIn("slotclient: failed: side bar: the listed bundle client.sidebar_special.nowhere found no grid "
                      "to stand in", err)

    def test_options_out_of_range_are_refused(self):
        for args in (["--seconds", "1e300"], ["--seed", "1e30"], ["--seed", "-1"], ["--game", "testslot", "--spins", "0"],
                     ["--game", "testslot", "--spins", "x"]):
            with self.subTest(args=args):
                done = subprocess.run([SLOTCLIENT, "--offline", *args], capture_output=True, text=True,
                                      timeout=RUN_TIMEOUT)
                self.assertEqual(done.returncode, 2, done.stdout + done.stderr)
                self.assertIn("bad number for " + args[-2], done.stderr)
        done = subprocess.run([SLOTCLIENT, "--spins", "3"], capture_output=True, text=True, timeout=RUN_TIMEOUT)
        self.assertEqual(done.returncode, 2, done.stdout + done.stderr)
        self.assertIn("--spins needs --game", done.stderr)


if __name__ == "__main__":
    parser = argparse.ArgumentParser()
    parser.add_argument("--slotclient", default=SLOTCLIENT)
    options, rest = parser.parse_known_args()
    SLOTCLIENT = options.slotclient
    unittest.main(argv=[sys.argv[0], *rest])
