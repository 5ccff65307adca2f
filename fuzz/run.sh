#!/usr/bin/env bash
# Builds one fuzz target with clang (libFuzzer, AddressSanitizer,
# UndefinedBehaviorSanitizer) and runs it on its seeds.
#   fuzz/run.sh [SECONDS] [extra libFuzzer flags...]          the NRBF reader
#   TARGET=tuning fuzz/run.sh [SECONDS] [libFuzzer flags...]  the tuning parser
# Default 300 seconds. Findings land in fuzz/out/ (crash-*, timeout-*, oom-*).
# Inputs go up to 1 MiB, so memory that grows faster than the input shows as
# an out-of-memory finding (1 GiB of RSS, or one allocation over 128 MiB).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/.." && pwd)"
seconds="${1:-300}"
shift || true
target="${TARGET:-nrbf}"
fixtures="${TOLLWAY_FIXTURES_DIR:-$root/../shared/fixtures}/nrbf"
flags=(-std=c++20 -O1 -g -fno-omit-frame-pointer -ffp-contract=off
  -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined -I"$root")

case "$target" in
  nrbf)
    build="$here/out/build"
    corpus="$here/out/corpus"
    mkdir -p "$build" "$corpus"
    cp -n "$fixtures"/*.nrbf "$corpus"/ 2>/dev/null || true
    cp -n "$here"/regressions/*.nrbf "$corpus"/ 2>/dev/null || true
    clang++ "${flags[@]}" \
      "$here/nrbf_reader_fuzzer.cpp" "$root"/nrbf/*.cpp "$root/engine/core/Log.cpp" \
      "$root/data/save/SaveSchemas.cpp" "$root/crosspromo/CPSaveSchema.cpp" \
      -lgmpxx -lgmp -o "$build/nrbf_reader_fuzzer"
    binary="$build/nrbf_reader_fuzzer"
    limits=(-max_len=1048576 -rss_limit_mb=1024 -malloc_limit_mb=128 -timeout=10)
    ;;
  tuning)
    build="$here/out/build"
    corpus="$here/out/tuning-corpus"
    mkdir -p "$build" "$corpus"
    cp -n "$root/content/tuning.json" "$corpus"/shipped-tuning.json 2>/dev/null || true
    cp -n "$here"/regressions-tuning/* "$corpus"/ 2>/dev/null || true
    clang++ "${flags[@]}" \
      "$here/tuning_parser_fuzzer.cpp" "$root/app/VeltraneRemoteDataParse.cpp" \
      -o "$build/tuning_parser_fuzzer"
    binary="$build/tuning_parser_fuzzer"
    # The download is capped at "tuningMaxBytes" (1 MiB by default).
    limits=(-max_len=1048576 -rss_limit_mb=1024 -malloc_limit_mb=256 -timeout=10 -dict="$here/tuning.dict")
    ;;
  *)
    echo "unknown TARGET $target (nrbf, tuning)" >&2
    exit 2
    ;;
esac

cd "$here/out"
exec "$binary" "$corpus" -max_total_time="$seconds" "${limits[@]}" "$@" 2>&1 | tail -n 40
