#!/usr/bin/env bash
# Draws the game's icon (content/art/icon/tollway.svg) at the desktop's usual
# sizes into packaging/icons/hicolor/<N>x<N>/apps/tollway.png. The PNGs are
# committed; run this again after editing the SVG.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
svg="$root/content/art/icon/tollway.svg"
command -v rsvg-convert >/dev/null || { echo "export-icons: rsvg-convert missing (run scripts/setup.sh)" >&2; exit 1; }
for n in 16 22 24 32 48 64 128 256 512; do
  out="$root/packaging/icons/hicolor/${n}x${n}/apps/tollway.png"
  mkdir -p "$(dirname "$out")"
  rsvg-convert -w "$n" -h "$n" "$svg" -o "$out"
done
echo "export-icons: written under packaging/icons/hicolor"
