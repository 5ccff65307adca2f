#!/usr/bin/env bash
# Encodes the sample campaign's two videos with the FFmpeg tools:
#   scripts/make-cp-sample-media.sh OUT_DIR
# inter.mp4 (portrait, 6 s, a gold block sliding across the game's blue, with
# a 440 Hz tone) and square.mp4 (landscape, 4 s, a green block bouncing over
# slate, with a 660 Hz tone). Existing files are kept.
set -euo pipefail
out=${1:?usage: make-cp-sample-media.sh OUT_DIR}
mkdir -p "$out"
command -v ffmpeg >/dev/null || { echo "ffmpeg is missing: run scripts/setup.sh" >&2; exit 1; }
if [ ! -s "$out/inter.mp4" ]; then
  ffmpeg -hide_banner -loglevel error -y \
    -f lavfi -i "color=c=0x3F6BC4:s=360x640:r=24:d=6" -f lavfi -i "color=c=0xFFD45C:s=60x120:r=24:d=6" \
    -f lavfi -i "sine=frequency=440:duration=6" \
    -filter_complex "[0][1]overlay=x='mod(t*120,300)':y=260,drawbox=x=0:y=560:w=360:h=80:color=0x24344D@1:t=fill[v]" \
    -map "[v]" -map 2 -c:v mpeg4 -q:v 4 -c:a aac -shortest "$out/inter.mp4"
fi
if [ ! -s "$out/square.mp4" ]; then
  ffmpeg -hide_banner -loglevel error -y \
    -f lavfi -i "color=c=0x5D6B82:s=480x340:r=24:d=4" -f lavfi -i "color=c=0x34C471:s=60x60:r=24:d=4" \
    -f lavfi -i "sine=frequency=660:duration=4" \
    -filter_complex "[0][1]overlay=x='mod(t*160,420)':y='140+60*sin(t*4)'[v]" \
    -map "[v]" -map 2 -c:v mpeg4 -q:v 4 -c:a aac -shortest "$out/square.mp4"
fi
