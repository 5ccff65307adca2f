#!/bin/bash
# The game reaches its first main-scene frame without FFmpeg's libraries:
# they are opened when the first video plays. The dynamic linker reports
# every library it starts.
#   video_libraries_at_start.sh TOLLWAY
set -euo pipefail
exe=$1
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
out=$(LD_DEBUG=libs SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$exe" --headless --fixed-dt --frames 2 \
  --data-dir "$data" 2>&1)
if ! grep -q 'calling init: .*libSDL2' <<<"$out"; then
  echo "the dynamic linker reported no libraries"
  exit 1
fi
if grep -E 'calling init: .*lib(avformat|avcodec|swscale|swresample)\.' <<<"$out"; then
  echo "FFmpeg was loaded at start"
  exit 1
fi
echo "started without FFmpeg"
