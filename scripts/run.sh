#!/usr/bin/env bash
# Builds the runner in Release and runs it; arguments go to slotclient (see --help).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake --preset release >/dev/null
cmake --build --preset release --target slotclient -j "$(nproc)"
exec ./build/release/app/slotclient "$@"
