#!/usr/bin/env bash
# Installs every Debian package the build, the game and the tests need.
# Safe to run again: packages already present are skipped.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git
  clang libclang-rt-14-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev librsvg2-common
  libgmp-dev nlohmann-json3-dev libcurl4-openssl-dev libcpp-httplib-dev
  libavcodec-dev libavformat-dev libswscale-dev libswresample-dev libavutil-dev
  fonts-dejavu-core fonts-noto-cjk
  ca-certificates xdg-utils
  ffmpeg
  # the format check (scripts/check-format.sh)
  clang-format-14
  # the icon export, cpack's dependency list, a display for looking at the window
  librsvg2-bin dpkg-dev file xvfb
  chromium
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "setup: all packages present"
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
echo "setup: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
# Another package manager (an update running in the background, a second
# terminal) may hold the lock: wait for it, up to TOLLWAY_APT_LOCK_WAIT
# seconds (default 300), instead of failing at once.
lock_wait=${TOLLWAY_APT_LOCK_WAIT:-300}
deadline=$(( $(date +%s) + lock_wait ))
apt_retry() {
  local out said=0
  while true; do
    if out=$($SUDO apt-get -o "DPkg::Lock::Timeout=10" "$@" 2>&1); then
      [ -n "$out" ] && printf '%s\n' "$out"
      return 0
    fi
    if ! grep -qiE "could not get lock|unable to (acquire|lock)|is another process using it" <<<"$out"; then
      printf '%s\n' "$out" >&2
      return 1
    fi
    if [ "$(date +%s)" -ge "$deadline" ]; then
      echo "setup: the package manager stayed locked for ${lock_wait}s; try again once it has finished" >&2
      printf '%s\n' "$out" >&2
      return 1
    fi
    if [ "$said" -eq 0 ]; then
      echo "setup: another package manager holds the lock; waiting for it (up to ${lock_wait}s)"
      said=1
    fi
    sleep 5
  done
}
apt_retry update -qq
apt_retry install -y -qq --no-install-recommends "${missing[@]}"
