#!/usr/bin/env bash
# Builds the NRBF reader fuzzer with clang (libFuzzer, AddressSanitizer,
# UndefinedBehaviorSanitizer) and runs it on the saved-file fixtures.
#   fuzz/run.sh [SECONDS] [extra libFuzzer flags...]
# Default 300 seconds. Findings land in fuzz/out/ (crash-*, timeout-*, oom-*).
# Inputs go up to 1 MiB, so memory that grows faster than the input shows as
# an out-of-memory finding (1 GiB of RSS, or one allocation over 128 MiB).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/.." && pwd)"
seconds="${1:-300}"
shift || true
fixtures="${TOLLWAY_FIXTURES_DIR:-$root/../shared/fixtures}/nrbf"
build="$here/out/build"
corpus="$here/out/corpus"
mkdir -p "$build" "$corpus"
cp -n "$fixtures"/*.nrbf "$corpus"/ 2>/dev/null || true
cp -n "$here"/regressions/* "$corpus"/ 2>/dev/null || true

clang++ -std=c++20 -O1 -g -fno-omit-frame-pointer -ffp-contract=off \
  -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  -I"$root" \
  "$here/nrbf_reader_fuzzer.cpp" "$root"/nrbf/*.cpp "$root/engine/core/Log.cpp" \
  "$root/app/save/SaveSchemas.cpp" "$root/crosspromo/CPSaveSchema.cpp" \
  -lgmpxx -lgmp -o "$build/nrbf_reader_fuzzer"

cd "$here/out"
exec "$build/nrbf_reader_fuzzer" "$corpus" \
  -max_total_time="$seconds" -max_len=1048576 -rss_limit_mb=1024 -malloc_limit_mb=128 -timeout=10 "$@" 2>&1 | tail -n 40
