"""The runner against a local game server that faults about one game answer
in ten (HTTP 500 and 503 after the spin was played, garbage, cut-short and
dropped answers, wins and balances out of reason): it either plays on or
fails cleanly, and either way the client's balance is the server's ledger and
every spin the server charged was shown to the player.

python3 tests/app/runner_faults.py [--slotclient PATH] [--game KEY] [--spins N] [--seeds 3,11,17]
(CTest: the test game, 40 spins a run; a longer run, say `--game thornvale
--spins 200` on a Release build, plays the same checks.)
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
RUN_TIMEOUT = 600  # seconds of real time for one run
SPINS = 40         # few spins a run under the sanitizers: about four faulted answers each
GAME = "testslot"
SEEDS = (3, 11, 17)
# (fault, chance): together about one game answer in ten.
FAULTS = [
    ({"kind": "status", "status": 500, "body": "oops", "stage": "after"}, 0.02),
    ({"kind": "status", "status": 503, "body": "busy", "stage": "after"}, 0.02),
    ({"kind": "status", "status": 200, "body": "<html>garbage</html>", "stage": "after"}, 0.015),
    ({"kind": "malformed", "stage": "after"}, 0.015),
    ({"kind": "drop", "stage": "after"}, 0.015),
    ({"kind": "patch", "set": {"data.res.paytable_win": -500}}, 0.01),
    ({"kind": "patch", "set": {"meta.stats.Balance_Coins": "1e300"}}, 0.005),
]
COINS = r"-?\d{1,3}(?:,\d{3})*(?:\.\d\d)?"


def coins(text):
    return float(text.replace(",", ""))


class RunnerFaults(unittest.TestCase):
    def test_a_faulty_server_leaves_the_client_and_the_ledger_in_step(self):
        faulted = 0
        for seed in SEEDS:
            with self.subTest(seed=seed):
                faulted += self.run_with_faults(seed)
        self.assertGreaterEqual(faulted, 5, "the runs met faulted answers")

    def run_with_faults(self, seed):
        server = ServerProcess("--timestamp-slack", "100000", "--seed", str(seed))
        self.addCleanup(server.stop)
        # Each fault is drawn on the requests it matches that the faults before it left alone.
        left = 1.0
        for n, (fault, chance) in enumerate(FAULTS):
            server.control("fault", dict(fault, path="games/%s/*spin.php" % GAME, chance=min(1.0, chance / left), seed=seed * 100 + n,
                                         times=-1))
            left -= chance
        base = "http://%s:%d/" % (server.host, server.port)
        done = subprocess.run([SLOTCLIENT, "--fast", "--base-url", base, "--server-config-url",
                               base + "o/server_config.php", "--seed", str(seed), "--game", GAME,
                               "--spins", str(SPINS)],
                              capture_output=True, text=True, timeout=RUN_TIMEOUT)
        out, err = done.stdout, done.stderr
        report = out[-6000:] + err[-3000:]
        # Plays on (0) or fails cleanly (1, with its reasons); never a crash or a sanitizer report.
        self.assertIn(done.returncode, (0, 1), report)
        self.assertNotIn("Sanitizer", out + err, report)
        if done.returncode == 1:
            self.assertRegex(err, r"slotclient: failed: ", report)
        faulted = [e for e in server.log() if e.get("fault")]

        # The client's last balance is the server's.
        shown = re.findall(r"back in the lobby: player (\d+), balance (%s) coins" % COINS, out)
        self.assertTrue(shown, report)
        player, balance = shown[-1]
        book = server.control("ledger?player_id=" + player, method="GET")["ledger"]
        self.assertAlmostEqual(coins(balance), book["balance"], places=2, msg=report)
        self.assertTrue(server.control("ledger?all=1", method="GET")["ledgers"]["consistent"])

        # Every spin the server charged or played was shown: paid spins against the bets booked,
        # free spins against the free games the server played.
        spins = re.findall(r"^spin \d+: (paid|free) bet", out, re.M)
        charged = book["kinds"].get("bet", 0)
        self.assertEqual(spins.count("paid"), charged, report)
        played = {e.get("request_id") for e in server.log()
                  if e["path"] == "games/%s/feature_spin.php" % GAME and e.get("processed", e.get("outcome")) == "ok"}
        self.assertEqual(spins.count("free"), len(played), report)
        return len(faulted)


if __name__ == "__main__":
    parser = argparse.ArgumentParser()
    parser.add_argument("--slotclient", default=SLOTCLIENT)
    parser.add_argument("--game", default=GAME)
    parser.add_argument("--spins", type=int, default=SPINS)
    parser.add_argument("--seeds", default=",".join(map(str, SEEDS)))
    options, rest = parser.parse_known_args()
    SLOTCLIENT, GAME, SPINS = options.slotclient, options.game, options.spins
    SEEDS = tuple(int(s) for s in options.seeds.split(","))
    unittest.main(argv=[sys.argv[0], *rest])
