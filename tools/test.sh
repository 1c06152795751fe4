#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine, builds the game and runs the tests (headless, no display needed).
# Pass a preset name (debug, asan) to test another build; debug is the default.
set -euo pipefail
cd "$(dirname "$0")/.."
PRESET="${1:-debug}"
bash tools/deps.sh
cmake --preset "$PRESET" >/dev/null
cmake --build --preset "$PRESET" -j"$(nproc)"
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
ctest --preset "$PRESET" -j"$(nproc)"
