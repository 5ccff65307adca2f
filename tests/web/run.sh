#!/usr/bin/env bash
# The browser test: builds the web site (incrementally), installs the
# browser driver (puppeteer-core, from the npm registry, into the wasm cache,
# never into the repository), then plays the game in Debian's headless
# Chromium against the site served on 127.0.0.1.
#   tests/web/run.sh WEB_BUILD_DIR DESKTOP_TOLLWAY OUT_DIR
# (the site goes to WEB_BUILD_DIR/site; pictures, figures and the page's
# console to OUT_DIR).
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
webbuild=$1
desktop=$2
out=$3
site="$webbuild/site"
cache=${TOLLWAY_WASM_PREFIX:-${XDG_CACHE_HOME:-$HOME/.cache}/tollway-wasm}
bash "$root/scripts/web.sh" --build "$webbuild" --out "$site"
if ! command -v npm >/dev/null || ! command -v node >/dev/null; then
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=300 install -y -qq --no-install-recommends nodejs npm
fi
driver="$cache/node"
version=24.43.1
if [ "$(node -p "require('$driver/node_modules/puppeteer-core/package.json').version" 2>/dev/null)" != "$version" ]; then
  mkdir -p "$driver"
  (cd "$driver" && npm install --no-audit --no-fund --silent "puppeteer-core@$version")
fi
command -v chromium >/dev/null || { echo "web test: chromium is not installed (scripts/setup.sh installs it)" >&2; exit 1; }
mkdir -p "$out"
# The video creatives of the cross-promotion campaign the test serves: the
# interstitial in a format the browser plays (VP8 in WebM), the square in one
# it does not (MPEG-4 part 2), which shows the still picture.
media="$out/cp-media"
mkdir -p "$media"
if [ ! -s "$media/inter.webm" ]; then
  ffmpeg -nostdin -hide_banner -loglevel error -y \
    -f lavfi -i "color=c=0x3F6BC4:s=360x640:r=24:d=3" -f lavfi -i "color=c=0xFFD45C:s=120x160:r=24:d=3" \
    -filter_complex "[0][1]overlay=x='mod(t*160,240)':y=240[v]" -map "[v]" \
    -c:v libvpx -deadline realtime -cpu-used 8 -b:v 400k "$media/inter.webm.tmp.webm"
  mv "$media/inter.webm.tmp.webm" "$media/inter.webm"
fi
if [ ! -s "$media/square.mp4" ]; then
  ffmpeg -nostdin -hide_banner -loglevel error -y \
    -f lavfi -i "color=c=0x5D6B82:s=480x340:r=24:d=3" -f lavfi -i "color=c=0x34C471:s=60x60:r=24:d=3" \
    -filter_complex "[0][1]overlay=x='mod(t*160,420)':y=140[v]" -map "[v]" \
    -c:v mpeg4 -q:v 4 "$media/square.tmp.mp4"
  mv "$media/square.tmp.mp4" "$media/square.mp4"
fi
NODE_PATH="$driver/node_modules" exec node "$root/tests/web/browser_test.cjs" --site "$site" --desktop "$desktop" \
  --out "$out" --serve "$root/web/serve.py" --media "$media" --native "$root/tests/support/cpsample/native.svg"
