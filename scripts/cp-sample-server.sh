#!/usr/bin/env bash
# Starts the sample cross-promotion server on 127.0.0.1 for `tollway --cp-demo`:
#   scripts/cp-sample-server.sh [BUILD_DIR] [PORT]
# Encodes the sample videos with the FFmpeg tools on first use (into
# BUILD_DIR/cp-sample/ beside the campaign and pictures), then serves them
# until interrupted. Default: build folder "build", port 8765.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-build}
port=${2:-8765}
case "$build" in /*) ;; *) build="$root/$build" ;; esac
out="$build/cp-sample"
mkdir -p "$out"
cp "$root/tests/support/cpsample/campaign.json" "$root/tests/support/cpsample/native.svg" "$out/"
bash "$root/scripts/make-cp-sample-media.sh" "$out"
cmake --build "$build" --target cp_sample_server -j 8 >/dev/null
exec "$build/tests/cp_sample_server" "$out" "$port"
