#!/usr/bin/env bash
# Builds the libraries the browser build links (zlib, libpng, FreeType,
# HarfBuzz, SDL2, SDL2_image, SDL2_ttf, SDL2_mixer, GMP) for WebAssembly from
# Debian's own source packages into a prefix outside the source tree, once.
# Emscripten's ports download from the internet, so they are never used.
#
#   TOLLWAY_WASM_PREFIX  where the libraries go (default ~/.cache/tollway-wasm)
#   TOLLWAY_WEB_JOBS     parallel compile jobs (default 4)
#
# A library already built with this recipe is skipped; change the recipe and
# it is built again (each stamp holds the recipe's hash).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cache=${TOLLWAY_WASM_PREFIX:-${XDG_CACHE_HOME:-$HOME/.cache}/tollway-wasm}
prefix="$cache/prefix"
src="$cache/src"
work="$cache/work"
jobs=${TOLLWAY_WEB_JOBS:-4}
mkdir -p "$prefix" "$src" "$work"

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
need=()
for p in emscripten dpkg-dev fonttools cmake ninja-build nlohmann-json3-dev; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || need+=("$p")
done
if [ ${#need[@]} -gt 0 ]; then
  echo "web-deps: installing ${need[*]}"
  $SUDO env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=300 update -qq
  $SUDO env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=300 install -y -qq --no-install-recommends "${need[@]}"
fi
# Debian's emcc runs its optimizer under the machine's node, which may not be
# Debian's and then misses Debian's JavaScript modules.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}

# Source packages come from the same mirror and suite as the machine's
# packages: add the matching deb-src entry once.
ensure_deb_src() {
  if apt-get source --help >/dev/null 2>&1 && grep -rqs "^Types:.*deb-src\|^deb-src" /etc/apt/sources.list /etc/apt/sources.list.d/; then
    return 0
  fi
  local list=/etc/apt/sources.list.d/debian.sources
  [ -f "$list" ] || list=$(grep -rls "^Types: deb" /etc/apt/sources.list.d/ | head -1)
  if [ -n "$list" ] && [ -f "$list" ]; then
    # The same stanzas with deb-src: same URIs, suites and keys.
    sed -n '/^Types: deb$/,/^$/p' "$list" | sed 's/^Types: deb$/Types: deb-src/' |
      $SUDO tee /etc/apt/sources.list.d/tollway-deb-src.sources >/dev/null
  elif [ -f /etc/apt/sources.list ]; then
    grep '^deb ' /etc/apt/sources.list | sed 's/^deb /deb-src /' | $SUDO tee /etc/apt/sources.list.d/tollway-deb-src.list >/dev/null
  fi
  $SUDO env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=300 update -qq
}

# unpack PACKAGE: the Debian source tree (with Debian's patches) under $work.
unpack() {
  local pkg=$1 dsc
  dsc=$(ls "$src"/"${pkg}"_*.dsc 2>/dev/null | head -1 || true)
  if [ -z "$dsc" ]; then
    ensure_deb_src
    (cd "$src" && apt-get source --download-only "$pkg" >/dev/null)
    dsc=$(ls "$src"/"${pkg}"_*.dsc | head -1)
  fi
  local dir
  dir="$work/$(basename "$dsc" .dsc)"
  rm -rf "$dir"
  dpkg-source --no-check -x "$dsc" "$dir" >/dev/null
  echo "$dir"
}

cflags="-Os"
common_cmake=(-G Ninja -DCMAKE_BUILD_TYPE=MinSizeRel -DCMAKE_INSTALL_PREFIX="$prefix"
  -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" -DBUILD_SHARED_LIBS=OFF
  -DCMAKE_POSITION_INDEPENDENT_CODE=OFF -DCMAKE_C_FLAGS="$cflags" -DCMAKE_CXX_FLAGS="$cflags"
  -DZLIB_INCLUDE_DIR="$prefix/include" -DZLIB_LIBRARY="$prefix/lib/libz.a")

# build NAME PACKAGE RECIPE...: runs the recipe (a shell function) in the
# unpacked tree unless the stamp holds the same recipe.
build() {
  local name=$1 pkg=$2 fn=$3
  local hash
  hash=$( (declare -f "$fn"; echo "$cflags ${common_cmake[*]}") | sha256sum | cut -c1-16)
  if [ "$(cat "$prefix/.stamp-$name" 2>/dev/null)" = "$hash" ]; then
    return 0
  fi
  echo "web-deps: building $name"
  local dir start=$SECONDS
  dir=$(unpack "$pkg")
  (cd "$dir" && "$fn") >"$work/$name.log" 2>&1 || { tail -40 "$work/$name.log" >&2; echo "web-deps: $name failed (log: $work/$name.log)" >&2; exit 1; }
  echo "$hash" >"$prefix/.stamp-$name"
  rm -rf "$dir"
  echo "web-deps: $name built in $((SECONDS - start)) s"
}

cm() { emcmake cmake -S . -B _b "${common_cmake[@]}" "$@" && cmake --build _b -j "$jobs" && cmake --install _b; }

# Debian's zlib source has no Windows resources, which its CMake file wants,
# and its configure script rejects emcc's warnings: the library is a handful
# of C files, compiled directly.
r_zlib() {
  local f objs=()
  for f in adler32 compress crc32 deflate gzclose gzlib gzread gzwrite infback inffast inflate inftrees trees uncompr zutil; do
    emcc $cflags -DHAVE_UNISTD_H -c "$f.c" -o "$f.o" || return 1
    objs+=("$f.o")
  done
  mkdir -p "$prefix/lib" "$prefix/include" && emar rcs "$prefix/lib/libz.a" "${objs[@]}" &&
    cp zlib.h zconf.h "$prefix/include/"
}
r_png() { cm -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF -DPNG_HARDWARE_OPTIMIZATIONS=OFF; }
r_freetype() {
  cm -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON -DFT_DISABLE_BROTLI=ON -DFT_REQUIRE_ZLIB=ON
}
r_harfbuzz() {
  cm -DHB_HAVE_FREETYPE=ON -DHB_BUILD_SUBSET=OFF -DHB_BUILD_UTILS=OFF -DHB_HAVE_GLIB=OFF -DHB_HAVE_ICU=OFF \
    -DHB_BUILD_TESTS=OFF -DFREETYPE_INCLUDE_DIRS="$prefix/include/freetype2" -DFREETYPE_LIBRARY="$prefix/lib/libfreetype.a"
}
r_sdl2() {
  cm -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL2_DISABLE_SDL2MAIN=ON
}
r_sdl2_image() {
  cm -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_TESTS=OFF -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_DEPS_SHARED=OFF \
    -DSDL2IMAGE_BACKEND_STB=OFF -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_SVG=ON -DSDL2IMAGE_JPG=OFF -DSDL2IMAGE_AVIF=OFF \
    -DSDL2IMAGE_BMP=OFF -DSDL2IMAGE_GIF=OFF -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_LBM=OFF -DSDL2IMAGE_PCX=OFF \
    -DSDL2IMAGE_PNM=OFF -DSDL2IMAGE_QOI=OFF -DSDL2IMAGE_TGA=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF \
    -DSDL2IMAGE_XCF=OFF -DSDL2IMAGE_XPM=OFF -DSDL2IMAGE_XV=OFF -DSDL2_DIR="$prefix/lib/cmake/SDL2" \
    -DPNG_PNG_INCLUDE_DIR="$prefix/include" -DPNG_LIBRARY="$prefix/lib/libpng16.a"
}
r_sdl2_ttf() {
  cm -DSDL2TTF_SAMPLES=OFF -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=ON -DSDL2_DIR="$prefix/lib/cmake/SDL2" \
    -DFREETYPE_INCLUDE_DIRS="$prefix/include/freetype2" -DFREETYPE_LIBRARY="$prefix/lib/libfreetype.a" \
    -Dharfbuzz_DIR="$prefix/lib/cmake/harfbuzz" -Dharfbuzz_INCLUDE_DIR="$prefix/include/harfbuzz" \
    -Dharfbuzz_LIBRARY="$prefix/lib/libharfbuzz.a"
}
r_sdl2_mixer() {
  cm -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_DEPS_SHARED=OFF -DSDL2MIXER_CMD=OFF \
    -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MP3=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_OPUS=OFF \
    -DSDL2MIXER_VORBIS="" -DSDL2MIXER_WAVE=ON -DSDL2MIXER_WAVPACK=OFF -DSDL2_DIR="$prefix/lib/cmake/SDL2"
}
r_gmp() {
  # Debian's source leaves the manual out, which configure still lists.
  if [ ! -f doc/Makefile.in ]; then
    mkdir -p doc && printf 'all install install-data install-exec check clean distclean uninstall:\n\t@:\n' >doc/Makefile.in
  fi
  # Plain C limbs: no assembly for a wasm target.
  emconfigure ./configure --host=none --build="$(uname -m)-linux-gnu" --prefix="$prefix" --disable-assembly \
    --enable-cxx --disable-shared --enable-static CFLAGS="$cflags" CXXFLAGS="$cflags" &&
    emmake make -j "$jobs" && emmake make install
}

build zlib zlib r_zlib
build png libpng1.6 r_png
build freetype freetype r_freetype
build harfbuzz harfbuzz r_harfbuzz
build sdl2 libsdl2 r_sdl2
build sdl2_image libsdl2-image r_sdl2_image
build sdl2_ttf libsdl2-ttf r_sdl2_ttf
build sdl2_mixer libsdl2-mixer r_sdl2_mixer
build gmp gmp r_gmp
# Header-only: the machine's own copy serves the wasm build as it is.
# (copied with its own times, so an unchanged copy rebuilds nothing)
mkdir -p "$prefix/include" && cp -a /usr/include/nlohmann "$prefix/include/"
echo "web-deps: libraries in $prefix"
