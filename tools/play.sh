#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine, builds the game and plays it.
# Extra arguments go to the game (for example --scene World1).
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/deps.sh
cmake --preset release >/dev/null
cmake --build --preset release --target orvanta -j"$(nproc)"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display here; watch the bot play headless instead: build/release/src/app/orvanta --headless --autoplay --scene World1 --frames 3600 --report"
  exit 0
fi
exec build/release/src/app/orvanta "$@"
