#!/usr/bin/env bash
# Builds the runner in Release and runs it; arguments go to slotclient (see --help).
# Without --game, --all-games, --offline or --scene it plays the whole catalogue after a visit to
# the shop and the end of the weekly race: --all-games --spins 100 --shop coins_60000 --end-race.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake --preset release >/dev/null
cmake --build --preset release --target slotclient -j "$(nproc)"
play=(--all-games --spins 100 --shop coins_60000 --end-race)
for a in "$@"; do
  case "$a" in --game | --all-games | --offline | --scene) play=() ;; esac
done
exec ./build/release/app/slotclient "${play[@]}" "$@"
