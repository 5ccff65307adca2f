#!/usr/bin/env bash
# Builds one fuzz target with clang (libFuzzer, AddressSanitizer,
# UndefinedBehaviorSanitizer) and runs it on its seeds.
#   fuzz/run.sh [SECONDS] [extra libFuzzer flags...]          the NRBF reader
#   TARGET=tuning fuzz/run.sh [SECONDS] [libFuzzer flags...]  the tuning parser
#   TARGET=campaign fuzz/run.sh ...                           the campaign document
#   TARGET=picture fuzz/run.sh ...                            pictures from outside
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
  campaign)
    build="$here/out/build"
    corpus="$here/out/campaign-corpus"
    mkdir -p "$build" "$corpus"
    cp -n "$here"/regressions-campaign/* "$corpus"/ 2>/dev/null || true
    clang++ "${flags[@]}" \
      "$here/campaign_parser_fuzzer.cpp" "$root/crosspromo/CPCampaignParser.cpp" "$root/crosspromo/CPLog.cpp" \
      "$root/engine/core/Log.cpp" -o "$build/campaign_parser_fuzzer"
    binary="$build/campaign_parser_fuzzer"
    # The download is capped at 1 MiB, like the parser's own bound.
    limits=(-max_len=1048576 -rss_limit_mb=1024 -malloc_limit_mb=256 -timeout=10 -dict="$here/campaign.dict")
    ;;
  picture)
    build="$here/out/build"
    corpus="$here/out/picture-corpus"
    mkdir -p "$build" "$corpus"
    cp -n "$here"/regressions-picture/* "$corpus"/ 2>/dev/null || true
    clang++ "${flags[@]}" $(pkg-config --cflags sdl2 SDL2_image) \
      "$here/picture_probe_fuzzer.cpp" "$root/engine/gfx/render/ImageProbe.cpp" \
      $(pkg-config --libs sdl2 SDL2_image) -o "$build/picture_probe_fuzzer"
    binary="$build/picture_probe_fuzzer"
    export LSAN_OPTIONS="suppressions=$here/picture.lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
    # A picture within the bound decodes into at most 64 MiB.
    limits=(-max_len=1048576 -rss_limit_mb=1024 -malloc_limit_mb=160 -timeout=10)
    ;;
  *)
    echo "unknown TARGET $target (nrbf, tuning, campaign, picture)" >&2
    exit 2
    ;;
esac

cd "$here/out"
exec "$binary" "$corpus" -max_total_time="$seconds" "${limits[@]}" "$@" 2>&1 | tail -n 40
