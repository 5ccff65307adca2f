#!/usr/bin/env bash
# Installs what is missing, builds, and starts the game in a window.
# Only the game is built (no tests or benchmarks), so a first start is quick.
# Extra arguments go to the game (see: build/tools/tollway --help).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup.sh"
jobs=$(nproc 2>/dev/null || echo 2)
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTOLLWAY_BENCH=OFF >/dev/null
cmake --build "$root/build" -j "$jobs" --target tollway
exec "$root/build/tools/tollway" "$@"
