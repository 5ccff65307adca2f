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
NODE_PATH="$driver/node_modules" exec node "$root/tests/web/browser_test.cjs" --site "$site" --desktop "$desktop" \
  --out "$out" --serve "$root/web/serve.py"
