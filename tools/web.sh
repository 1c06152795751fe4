#!/usr/bin/env bash
# Builds the game for browsers: a static site in build/web/site/ (index.html, index.js,
# index.wasm, index.data, the service worker sw.js, the manifest and icons) that any web server can
# serve as files.
#
# On a fresh Debian 12 machine it installs what it needs with apt (emscripten, tcl, dpkg-dev, python3
# font tools for the font subset, chromium for the browser tests), fetches the Debian sources of the
# libraries the game links (SDL2, SDL2_image, SDL2_ttf, SDL2_mixer, freetype, Box2D, SQLite) and
# builds them statically for WebAssembly into a prefix cached outside the clone, keyed by their
# versions and by this recipe: a second run only builds the game.
#
#   bash tools/web.sh            the site (build/web/site/)
#   bash tools/web.sh --bare     also a bare SDL page built the same way (build/web/bare/), to compare start-up times
# It also links the same game for node (build/web/node/orvanta.js), which tools/web_test.sh runs.
#
# Environment: JOBS (parallel jobs, 4), ORVANTA_WEB_CACHE (the cache's folder, ~/.cache/orvanta-web).
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
JOBS="${JOBS:-4}"
WANT_BARE=0
for a in "$@"; do
  case "$a" in
    --bare) WANT_BARE=1 ;;
    *) echo "web.sh: unknown option $a" >&2; exit 2 ;;
  esac
done

log() { printf '[web.sh %s] %s\n' "$(date +%H:%M:%S)" "$*"; }
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive

# --- The toolchain -------------------------------------------------------------------------------
PACKAGES=(emscripten tcl dpkg-dev python3-fonttools vorbis-tools fonts-dejavu-core fonts-droid-fallback fonts-comfortaa chromium cmake make pkg-config patch gzip)
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  log "installing: ${missing[*]}"
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
# Debian's emscripten finds acorn (used by optimised links) through NODE_PATH.
export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"

# --- The libraries' sources, pinned to Debian 12's versions ----------------------------------------
SOURCES=(
  "libsdl2=2.26.5+dfsg-1"
  "libsdl2-image=2.6.3+dfsg-1"
  "libsdl2-ttf=2.20.1+dfsg-2"
  "libsdl2-mixer=2.6.2+dfsg-2"
  "freetype=2.12.1+dfsg-5+deb12u4"
  "box2d=2.4.1-3"
  "sqlite3=3.40.1-2+deb12u2"
)
# Bump when the way the libraries are built changes: the cache's key covers it.
RECIPE=3
EMCC_VERSION="$(emcc --version 2>/dev/null | head -1)"
SDL_PATCH="$ROOT/tools/web/sdl-devicemotion.patch"
KEY="$( { printf '%s\n' "${SOURCES[@]}" "recipe $RECIPE" "$EMCC_VERSION"; cat "$SDL_PATCH"; } | sha256sum | cut -c1-16)"
CACHE="${ORVANTA_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/orvanta-web}/$KEY"
PREFIX="$CACHE/prefix"

# apt-get source needs deb-src entries: they mirror the deb entries the machine already has
# (same servers, same suites), in a file of their own.
ensure_deb_src() {
  if apt-cache showsrc libsdl2 2>/dev/null | grep -q '^Version: 2.26.5'; then return; fi
  log "adding deb-src entries mirroring the machine's deb entries"
  local out=/etc/apt/sources.list.d/orvanta-web-src.sources tmp
  tmp="$(mktemp)"
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] && [ "$f" != "$out" ] && grep -Eq '^Types:.*\bdeb\b' "$f" || continue
    sed -E 's/^Types:.*/Types: deb-src/' "$f" >> "$tmp"
    echo >> "$tmp"
  done
  [ -s "$tmp" ] && $SUDO cp "$tmp" "$out"
  if [ -f /etc/apt/sources.list ]; then
    sed -n -E 's/^[[:space:]]*deb[[:space:]]+/deb-src /p' /etc/apt/sources.list > "$tmp"
    [ -s "$tmp" ] && $SUDO cp "$tmp" /etc/apt/sources.list.d/orvanta-web-src.list
  fi
  rm -f "$tmp"
  $SUDO apt-get update -qq
}

build_libraries() {
  local work="$CACHE/work"
  rm -rf "$work" "$PREFIX"
  mkdir -p "$work/src" "$PREFIX"
  ensure_deb_src
  log "fetching sources: ${SOURCES[*]}"
  (cd "$work/src" && apt-get source -qq --download-only "${SOURCES[@]}" >/dev/null &&
    for dsc in *.dsc; do dpkg-source -x "$dsc" >/dev/null 2>&1; done)
  # dpkg-source applies Debian's own patches: they are part of the pinned version.
  src() { find "$work/src" -maxdepth 1 -mindepth 1 -type d -name "$1-[0-9]*" | head -1; }

  local common=(-DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF "-DCMAKE_INSTALL_PREFIX=$PREFIX"
                "-DCMAKE_PREFIX_PATH=$PREFIX" "-DCMAKE_FIND_ROOT_PATH=$PREFIX" -DCMAKE_INSTALL_LIBDIR=lib)
  cmake_lib() {  # name source-dir cmake-options...
    local name="$1" dir="$2"; shift 2
    log "building $name"
    emcmake cmake -S "$dir" -B "$work/build-$name" -G "Unix Makefiles" "${common[@]}" "$@" > "$work/$name.configure.log" 2>&1 ||
      { tail -40 "$work/$name.configure.log"; return 1; }
    cmake --build "$work/build-$name" -j"$JOBS" > "$work/$name.build.log" 2>&1 || { tail -40 "$work/$name.build.log"; return 1; }
    cmake --install "$work/build-$name" > /dev/null
  }

  local sdl; sdl="$(src libsdl2)"
  (cd "$sdl" && patch -p1 -s < "$SDL_PATCH")
  cmake_lib SDL2 "$sdl" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_THREADS=OFF &
  local sdl_job=$!

  # Meanwhile, the libraries that do not need SDL.
  cmake_lib box2d "$(src box2d)" -DBOX2D_BUILD_TESTBED=OFF -DBOX2D_BUILD_UNIT_TESTS=OFF -DBOX2D_BUILD_DOCS=OFF
  cmake_lib freetype "$(src freetype)" -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
    -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
  log "building SQLite"
  local sq; sq="$(src sqlite3)"
  (cd "$sq" && mkdir -p native && cd native && ../configure --disable-shared > "$work/sqlite.configure.log" 2>&1 &&
    make sqlite3.c > "$work/sqlite.build.log" 2>&1 &&
    emcc -O2 -c sqlite3.c -o sqlite3.o -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_DEFAULT_FOREIGN_KEYS=0 &&
    emar rcs "$PREFIX/lib/libsqlite3.a" sqlite3.o && mkdir -p "$PREFIX/include" && cp sqlite3.h sqlite3ext.h "$PREFIX/include/")

  wait "$sdl_job"
  cmake_lib SDL2_ttf "$(src libsdl2-ttf)" -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_SAMPLES=OFF
  cmake_lib SDL2_image "$(src libsdl2-image)" -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_DEPS_SHARED=OFF \
    -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_JPG=ON -DSDL2IMAGE_SVG=ON \
    -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_BMP=OFF -DSDL2IMAGE_GIF=OFF -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_LBM=OFF \
    -DSDL2IMAGE_PCX=OFF -DSDL2IMAGE_PNM=OFF -DSDL2IMAGE_QOI=OFF -DSDL2IMAGE_TGA=OFF -DSDL2IMAGE_TIF=OFF \
    -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_XCF=OFF -DSDL2IMAGE_XPM=OFF -DSDL2IMAGE_XV=OFF
  # With the stb backend nothing needs libpng or libjpeg, yet the installed config still looks for them.
  sed -i -E 's/^([[:space:]]*)(find_dependency\((PNG|JPEG)\))/\1# \2/' "$PREFIX"/lib/cmake/SDL2_image/*.cmake
  cmake_lib SDL2_mixer "$(src libsdl2-mixer)" -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_DEPS_SHARED=OFF \
    -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_CMD=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MIDI=OFF \
    -DSDL2MIXER_MP3=OFF -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_VORBIS=STB -DSDL2MIXER_WAVE=ON
  rm -rf "$work"
  printf '%s\n' "${SOURCES[@]}" > "$PREFIX/VERSIONS"
}

if [ -f "$PREFIX/VERSIONS" ]; then
  log "libraries cached in $PREFIX"
else
  t0=$SECONDS
  build_libraries
  log "libraries built in $((SECONDS - t0)) s into $PREFIX"
fi

# --- The game ------------------------------------------------------------------------------------
# One build tree: the page (site/) and the same objects linked for node (node/), for tools/web_test.sh.
# emcmake's emulator setting has a flag node 20 refuses; nothing here runs under it, but keep it valid.
BUILD="$ROOT/build/web"
mkdir -p "$BUILD"
# The build tree remembers where it found the libraries: a new prefix (a changed recipe or patch)
# needs a fresh configure, or the old libraries would still be linked.
if [ -f "$BUILD/CMakeCache.txt" ] && [ "$(cat "$BUILD/libraries" 2>/dev/null)" != "$PREFIX" ]; then
  log "the libraries changed: configuring afresh"
  rm -f "$BUILD/CMakeCache.txt"
fi
printf '%s\n' "$PREFIX" > "$BUILD/libraries"
log "building the game"
emcmake cmake -S "$ROOT" -B "$BUILD" -G "Unix Makefiles" -DCMAKE_BUILD_TYPE=Release \
  "-DCMAKE_PREFIX_PATH=$PREFIX" "-DCMAKE_FIND_ROOT_PATH=$PREFIX" -DCMAKE_CROSSCOMPILING_EMULATOR=/usr/bin/node \
  > "$BUILD/configure.log" 2>&1 || { tail -40 "$BUILD/configure.log"; exit 1; }
targets=(orv_web_site orvanta_node)
if [ "$WANT_BARE" = 1 ]; then targets+=(orv_web_bare); fi
cmake --build "$BUILD" -j"$JOBS" --target "${targets[@]}"

SITE="$ROOT/build/web/site"
raw=$(du -cb "$SITE"/* | tail -1 | cut -f1)
gz=0
for f in "$SITE"/*; do gz=$((gz + $(gzip -9 -c "$f" | wc -c))); done
log "site: $SITE, $raw bytes, $gz bytes gzipped"
