#!/usr/bin/env bash
# The browser build of the game from the same sources and CMake project.
#
#   bash scripts/web.sh [--out DIR] [--build DIR]   build the site into DIR and exit
#   bash scripts/web.sh --serve PORT [--out DIR]    build, then serve it on 127.0.0.1:PORT
#
# Installs what it needs (emscripten, fonttools), builds the libraries once
# into the wasm prefix (scripts/web-deps.sh, cached outside the source tree:
# TOLLWAY_WASM_PREFIX), subsets the fonts to the characters the game's tables
# use, then builds tollway.html/.js/.wasm/.data with emcc. The site is static
# files: tollway.html (also as index.html), its script, module and data, each
# with a gzip copy beside it for servers that send precompressed files.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build-web"
out=""
serve=""
while [ $# -gt 0 ]; do
  case "$1" in
    --out) out=$2; shift 2 ;;
    --build) build=$2; shift 2 ;;
    --serve) serve=$2; shift 2 ;;
    -h|--help) sed -n '2,12p' "$0"; exit 0 ;;
    *) echo "web.sh: unknown argument '$1' (see --help)" >&2; exit 2 ;;
  esac
done
if [ -n "$serve" ] && ! [[ "$serve" =~ ^[0-9]+$ && "$serve" -ge 1 && "$serve" -le 65535 ]]; then
  echo "web.sh: --serve needs a port number, not '$serve'" >&2
  exit 2
fi
[ -n "$out" ] || out="$build/site"
mkdir -p "$build" "$out"
build=$(cd "$build" && pwd)
out=$(cd "$out" && pwd)

cache=${TOLLWAY_WASM_PREFIX:-${XDG_CACHE_HOME:-$HOME/.cache}/tollway-wasm}
export TOLLWAY_WASM_PREFIX="$cache"
bash "$root/scripts/web-deps.sh"
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
jobs=${TOLLWAY_WEB_JOBS:-4}

# Fonts: only the glyphs the game's texts use (every table, every language,
# plus printable ASCII for numbers and names), so the Japanese face costs
# kilobytes instead of megabytes. The file names are the ones the game
# looks for in content/fonts.
fonts="$build/fonts"
mkdir -p "$fonts"
python3 - "$root/content" "$fonts/chars.txt" <<'EOF'
import json, pathlib, sys
chars = set(chr(c) for c in range(0x20, 0x7f))
chars |= set("\u00a0…×·•–—‘’“”«»€°")
def walk(v):
    if isinstance(v, str):
        chars.update(v)
    elif isinstance(v, dict):
        for k, x in v.items():
            walk(k); walk(x)
    elif isinstance(v, list):
        for x in v:
            walk(x)
for p in sorted(pathlib.Path(sys.argv[1]).rglob("*.json")):
    walk(json.loads(p.read_text(encoding="utf-8")))
text = "".join(sorted(c for c in chars if c.isprintable() or c == "\u00a0"))
old = pathlib.Path(sys.argv[2]).read_text(encoding="utf-8") if pathlib.Path(sys.argv[2]).exists() else None
if old != text:
    pathlib.Path(sys.argv[2]).write_text(text, encoding="utf-8")
EOF
subset() {  # source face-number output
  local src=$1 face=$2 dst=$3
  [ -f "$src" ] || { echo "web.sh: font $src missing (fonts-dejavu-core, fonts-noto-cjk)" >&2; exit 1; }
  if [ "$dst" -nt "$fonts/chars.txt" ] && [ "$dst" -nt "$src" ]; then return 0; fi
  pyftsubset "$src" --font-number="$face" --text-file="$fonts/chars.txt" --layout-features='*' \
    --no-hinting --desubroutinize --output-file="$dst.tmp" 2>/dev/null
  mv "$dst.tmp" "$dst"
}
dejavu=/usr/share/fonts/truetype/dejavu
noto=/usr/share/fonts/opentype/noto
mkdir -p "$fonts/files"
subset "$dejavu/DejaVuSans.ttf" 0 "$fonts/files/DejaVuSans.ttf"
subset "$dejavu/DejaVuSans-Bold.ttf" 0 "$fonts/files/DejaVuSans-Bold.ttf"
# Face 0 of the collections is the Japanese one; the subset is a single font
# under the collection's name, which FreeType opens alike.
subset "$noto/NotoSansCJK-Regular.ttc" 0 "$fonts/files/NotoSansCJK-Regular.ttc"
subset "$noto/NotoSansCJK-Bold.ttc" 0 "$fonts/files/NotoSansCJK-Bold.ttc"

# The music is a two-minute piece, most of the page's weight as plain PCM:
# the page carries it as IMA ADPCM (a quarter of the size), which SDL's own
# WAV reader decodes. The desktop keeps the PCM file.
sounds="$build/sounds"
mkdir -p "$sounds"
if [ ! "$sounds/music.wav" -nt "$root/content/sounds/music.wav" ]; then
  ffmpeg -nostdin -y -loglevel error -i "$root/content/sounds/music.wav" -c:a adpcm_ima_wav "$sounds/music.wav"
fi

start=$SECONDS
emcmake cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=MinSizeRel -DTOLLWAY_TESTS=OFF \
  -DTOLLWAY_BENCH=OFF -DTOLLWAY_WASM_PREFIX="$cache/prefix" -DTOLLWAY_WEB_FONTS="$fonts/files" \
  -DTOLLWAY_WEB_MUSIC="$sounds/music.wav" >"$build/configure.log" ||
  { cat "$build/configure.log" >&2; exit 1; }
cmake --build "$build" --target tollway -j "$jobs"
echo "web.sh: game built in $((SECONDS - start)) s"

for f in tollway.html tollway.js tollway.wasm tollway.data; do
  cp "$build/tools/$f" "$out/$f"
  gzip -9 -n -k -f "$out/$f"
done
cp "$out/tollway.html" "$out/index.html"
cp "$out/tollway.html.gz" "$out/index.html.gz"
bytes=$(cat "$out"/tollway.{html,js,wasm,data}.gz | wc -c)
echo "web.sh: site in $out ($bytes bytes to transfer, gzip)"

if [ -n "$serve" ]; then
  echo "web.sh: serving on http://127.0.0.1:$serve/ (Ctrl-C stops)"
  exec python3 "$root/web/serve.py" --port "$serve" --dir "$out"
fi
