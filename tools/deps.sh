#!/usr/bin/env bash
# Installs the Debian packages the game and its tests need, when any is missing.
# Uses sudo when not run as root.
set -euo pipefail

PACKAGES=(
  build-essential cmake pkg-config
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev
  libbox2d-dev libsqlite3-dev
  libcurl4-openssl-dev  # the game's client of the online service (with nlohmann-json3-dev below)
  libgtest-dev libbenchmark-dev
  fonts-dejavu-core fonts-droid-fallback fonts-comfortaa
  appstream desktop-file-utils  # the Install test validates the metainfo and the desktop entry
  # orvanta-server: HTTP and TLS, JSON, PostgreSQL's client library; openssl makes the tests' certificate
  libcpp-httplib-dev nlohmann-json3-dev libpqxx-dev libssl-dev openssl
)
# The server's tests against PostgreSQL (.ci/run starts a throw-away cluster of it).
if [ "${ORVANTA_WITH_POSTGRES:-0}" = 1 ]; then PACKAGES+=(postgresql); fi
if [ "${ORVANTA_WITH_XVFB:-0}" = 1 ]; then PACKAGES+=(xvfb xauth); fi
# The fuzz preset (tools/fuzz.sh): clang, and its runtime libraries with libFuzzer and the sanitizers.
if [ "${ORVANTA_WITH_FUZZ:-0}" = 1 ]; then PACKAGES+=(clang libclang-rt-14-dev); fi
# The frame-cost check (tools/frame_cost.sh) counts instructions with callgrind.
if [ "${ORVANTA_WITH_CALLGRIND:-0}" = 1 ]; then PACKAGES+=(valgrind); fi

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
