#!/usr/bin/env bash
# Builds the runner in Release and runs it; arguments go to slotclient (see --help).
# Without --game, --all-games, --offline or --scene it plays the whole catalogue: --all-games --spins 100.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake --preset release >/dev/null
cmake --build --preset release --target slotclient -j "$(nproc)"
play=(--all-games --spins 100)
for a in "$@"; do
  case "$a" in --game | --all-games | --offline | --scene) play=() ;; esac
done
exec ./build/release/app/slotclient "${play[@]}" "$@"
