"""The runner's story agrees with the server's ledger: a game whose feature's
bonus screen pays coins beside the reels (Sandoric4's falcon, credited with
the feature's last free game) shows them on that spin's line, in the
summary's total win and among the wins the ledger booked; and each pop-up is
said once, in one form.

python3 tests/app/runner_summary_ledger.py --slotclient PATH
"""

import argparse
import re
import subprocess
import sys
import unittest

RUN_TIMEOUT = 300  # seconds of real time for one run
COINS = r"\d{1,3}(?:,\d{3})*(?:\.\d\d)?"
SLOTCLIENT = None


def coins(text):
    return float(text.replace(",", ""))


class SummaryAgreesWithTheLedger(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        # The first paid spin wins the prism feature (at most 18 free games); the falcon pays at its end.
        done = subprocess.run([SLOTCLIENT, "--fast", "--game", "sandoric_4_ss", "--spins", "20", "--feature-first",
                               "--seed", "6"], capture_output=True, text=True, timeout=RUN_TIMEOUT)
        cls.code, cls.out, cls.err = done.returncode, done.stdout, done.stderr

    def test_the_run_succeeds(self):
        self.assertEqual(self.code, 0, self.out + self.err)

    def test_the_bonus_screen_coins_count_in_the_spin_the_summary_and_the_ledger(self):
        spins = re.findall(r"^spin \d+: (?:paid|free) bet %s, stops [^\n]*, win (%s)(?: \+ feature bonus (%s))?, "
                           r"balance" % (COINS, COINS, COINS), self.out, re.M)
        self.assertEqual(len(spins), 20, self.out)
        bonuses = [coins(b) for _, b in spins if b]
        falcon = re.findall(r"^pick: falcon (%s) \(server (%s)\)$" % (COINS, COINS), self.out, re.M)
        self.assertTrue(falcon, self.out)
        # The falcon's coins, as the server sent them, are the spin's bonus.
        self.assertEqual(bonuses, [coins(server) for _, server in falcon], self.out)
        summary = re.search(r"^game sandoric_4_ss: 20 spins [^\n]*, total win (%s) \(feature bonuses (%s)\)," %
                            (COINS, COINS), self.out, re.M)
        self.assertIsNotNone(summary, self.out)
        total = coins(summary.group(1))
        self.assertAlmostEqual(total, sum(coins(w) for w, _ in spins) + sum(bonuses), places=2)
        self.assertAlmostEqual(coins(summary.group(2)), sum(bonuses), places=2)
        # The ledger's wins since the game opened hold the feature's coins too.
        ledger = re.search(r"^the server's ledger agrees: \d+ entries since the game opened \(bets %s, wins (%s),"
                           % (COINS, COINS), self.out, re.M)
        self.assertIsNotNone(ledger, self.out)
        self.assertAlmostEqual(coins(ledger.group(1)), total, places=2)
        self.assertRegex(self.out, r"(?m)^balance: start %s - bets %s \+ wins %s \+ awards %s \+ bonuses %s = %s, "
                         r"the end balance$" % ((COINS,) * 6))

    def test_each_pop_up_is_said_once(self):
        self.assertNotRegex(self.out, r"(?m)^pop-up ")
        # Every award pop-up names its award, once.
        awards = re.findall(r"^popup: HVAward shown(.*)$", self.out, re.M)
        self.assertTrue(awards, self.out)
        for text in awards:
            self.assertRegex(text, r"^: award \w+$")
        self.assertEqual(len(awards), len(set(awards)), self.out)
        # Shown and closed alternate per pop-up: none is said shown twice while up (the notice's new texts aside).
        up = set()
        for name, what in re.findall(r"^popup: (\w+) (shown|closed)", self.out, re.M):
            if what == "shown":
                if name != "HVPlayerMessage":
                    self.assertNotIn(name, up, "%s said shown twice while up" % name)
                up.add(name)
            else:
                self.assertIn(name, up, "%s said closed but never shown" % name)
                up.discard(name)


if __name__ == "__main__":
    parser = argparse.ArgumentParser()
    parser.add_argument("--slotclient", required=True)
    args, rest = parser.parse_known_args()
    SLOTCLIENT = args.slotclient
    unittest.main(argv=[sys.argv[0]] + rest)
