#!/usr/bin/env bash
# Prints the figures the README quotes, measured rather than typed: the
# simulate command's columns and defaults (from the executable itself), and
# the release package's and stripped executable's sizes when a release
# build is there.
#   bench/readme_figures.sh [BUILD_DIR] [RELEASE_DIR]   (default build, build-release)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$root/build}"
release="${2:-$root/build-release}"
exe="$build/tools/tollway"
[ -x "$exe" ] || { echo "no $exe: build the tollway target first" >&2; exit 2; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

echo "simulate columns:"
SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$exe" simulate --hours 0 --out "$work/t.csv" >/dev/null 2>&1
head -1 "$work/t.csv"
echo "simulate defaults (from --help):"
"$exe" simulate --help 2>&1 | grep -E -- '--(fps|tap-rate|collect-every|sample|max-lanes) ' || true

if [ -d "$release" ]; then
    deb="$(ls "$release"/tollway_*_amd64.deb 2>/dev/null | head -1 || true)"
    if [ -n "$deb" ]; then
        bytes=$(stat -c %s "$deb")
        installed_kb=$(dpkg-deb -f "$deb" Installed-Size)
        echo "package: $(basename "$deb") $bytes bytes ($(awk -v b="$bytes" 'BEGIN{printf "%.1f", b/1e6}') MB)," \
             "installed $(awk -v k="$installed_kb" 'BEGIN{printf "%.1f", k*1024/1e6}') MB"
    else
        echo "package: none in $release (run cpack there)"
    fi
    if [ -x "$release/tools/tollway" ]; then
        bytes=$(stat -c %s "$release/tools/tollway")
        echo "release executable: $bytes bytes ($(awk -v b="$bytes" 'BEGIN{printf "%.1f", b/1e6}') MB)"
    fi
else
    echo "package and release executable: no release build in $release (see the README's Installing)"
fi
