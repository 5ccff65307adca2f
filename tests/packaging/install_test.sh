#!/usr/bin/env bash
# Installs the build into a scratch prefix and starts the installed game
# headless with no folder options: it must find its content under the prefix.
# usage: install_test.sh CMAKE BUILD_DIR
set -euo pipefail
cmake=$1 build=$2
tmp=$(mktemp -d "${TMPDIR:-/tmp}/tollway-install.XXXXXX")
trap 'rm -rf "$tmp"' EXIT
prefix="$tmp/prefix"
"$cmake" --install "$build" --prefix "$prefix" >/dev/null

for f in bin/tollway share/tollway/config.json share/tollway/art/icon/tollway.svg \
         share/doc/tollway/README.md share/doc/tollway/copyright share/applications/tollway.desktop \
         share/icons/hicolor/256x256/apps/tollway.png share/icons/hicolor/scalable/apps/tollway.svg; do
  [ -e "$prefix/$f" ] || { echo "FAIL: $f not installed"; exit 1; }
done

# The content folder the build compiled in must not be what the installed
# game reads, and neither may the environment point it anywhere.
unset TOLLWAY_CONTENT_DIR TOLLWAY_DATA_DIR
export HOME="$tmp/home" XDG_DATA_HOME="$tmp/xdg"
mkdir -p "$HOME"
set +e
"$prefix/bin/tollway" --headless --fixed-dt --seconds 3 >"$tmp/out.txt" 2>&1
code=$?
set -e
log="$XDG_DATA_HOME/tollway/tollway.log"
if [ "$code" -ne 0 ]; then echo "FAIL: installed game exited with $code"; cat "$tmp/out.txt"; exit 1; fi
[ -f "$log" ] || { echo "FAIL: no log at $log (data folder not under XDG_DATA_HOME)"; exit 1; }
want="content folder '$prefix/share/tollway'"
grep -qF "$want" "$log" || { echo "FAIL: log does not show $want"; head -5 "$log"; exit 1; }
if grep -qiF "[error]" "$log"; then echo "FAIL: errors in the log"; grep -iF "[error]" "$log" | head; exit 1; fi
[ -f "$XDG_DATA_HOME/tollway/product.sav" ] || { echo "FAIL: no save written in the data folder"; exit 1; }
echo "ok: installed game ran from $prefix"
