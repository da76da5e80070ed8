"""The daily wheel on a day already spun: two runs on the same app data, the
second finding the wheel spun. The server's day is the UTC day, so a pair of
runs that straddled midnight proves nothing either way: such a pair is played
again (it cannot straddle twice). Prints the last pair's second run and its
exit status for the test's pattern.

python3 tests/app/runner_wheel_spun.py --slotclient PATH
"""

import argparse
import datetime
import shutil
import subprocess
import sys
import tempfile

RUN_TIMEOUT = 300  # seconds of real time for one run


def utc_day():
    return datetime.datetime.now(datetime.timezone.utc).date()


def pair(slotclient):
    folder = tempfile.mkdtemp(prefix="wheel-spun-")
    try:
        first = subprocess.run([slotclient, "--fast", "--seconds", "3", "--app-data", folder],
                               capture_output=True, text=True, timeout=RUN_TIMEOUT)
        if first.returncode != 0:
            return first
        return subprocess.run([slotclient, "--fast", "--seconds", "3", "--app-data", folder],
                              capture_output=True, text=True, timeout=RUN_TIMEOUT)
    finally:
        shutil.rmtree(folder, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--slotclient", required=True)
    args = parser.parse_args()
    for _ in range(2):
        day = utc_day()
        done = pair(args.slotclient)
        if utc_day() == day:
            break
        print("the runs straddled UTC midnight: played again", flush=True)
    sys.stdout.write(done.stdout)
    sys.stdout.write(done.stderr)
    print("exit status %d" % done.returncode)
    return 0


if __name__ == "__main__":
    sys.exit(main())
