#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: once in an optimised
# build with warnings as errors, once under address + undefined sanitizers.
# TOLLWAY_SKIP_SANITIZE=1 skips the second pass (handy while developing).
# TOLLWAY_PRUNE_BUILDS=1 removes each build folder once its tests have passed,
# for machines with little disk (CI sets it).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
bash scripts/setup.sh
jobs=$(nproc 2>/dev/null || echo 2)
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy

bash scripts/build.sh build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTOLLWAY_WERROR=ON
(cd build && ctest --output-on-failure -j "$jobs" --timeout 600)
disk_report() { df -h "$root" | tail -1 | awk -v what="$1" '{print "disk after " what ": " $4 " free of " $2}'; }
disk_report "the optimised pass"
if [ "${TOLLWAY_PRUNE_BUILDS:-0}" = "1" ]; then rm -rf build; fi

if [ "${TOLLWAY_SKIP_SANITIZE:-0}" != "1" ]; then
  bash scripts/build.sh build-asan -DCMAKE_BUILD_TYPE=Debug -DTOLLWAY_WERROR=ON -DTOLLWAY_SANITIZE=ON -DTOLLWAY_BENCH=OFF
  (cd build-asan && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j "$jobs" --timeout 900)
  disk_report "the sanitizer pass"
  if [ "${TOLLWAY_PRUNE_BUILDS:-0}" = "1" ]; then rm -rf build-asan; fi
fi

bash scripts/check-format.sh
