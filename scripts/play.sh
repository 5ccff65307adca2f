#!/usr/bin/env bash
# Installs what is missing, builds, and starts the game in a window.
# Extra arguments go to the game (see: build/tools/tollway --help).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup.sh"
bash "$root/scripts/build.sh" build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTOLLWAY_BENCH=OFF
exec "$root/build/tools/tollway" "$@"
