#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine, builds the game and plays it.
# Extra arguments go to the game (for example --scene World1).
# --online also starts a server of the online service on this machine (tools/server.sh, at a free
# port, stopped with the game) and plays signed in to it.
set -euo pipefail
cd "$(dirname "$0")/.."
ONLINE=0
ARGS=()
for a in "$@"; do
  if [ "$a" = --online ]; then ONLINE=1; else ARGS+=("$a"); fi
done
bash tools/deps.sh
cmake --preset release >/dev/null
cmake --build --preset release --target orvanta -j"$(nproc)"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display here; watch the bot play headless instead: build/release/src/app/orvanta --headless --autoplay --scene World1 --frames 3600 --report"
  exit 0
fi
if [ "$ONLINE" = 0 ]; then
  exec build/release/src/app/orvanta "${ARGS[@]}"
fi
SERVER_LOG="$(mktemp)"
bash tools/server.sh --listen 127.0.0.1:0 >"$SERVER_LOG" 2>&1 &
SERVER=$!
trap 'kill "$SERVER" 2>/dev/null || true; wait "$SERVER" 2>/dev/null || true; rm -f "$SERVER_LOG"' EXIT
URL=""
for _ in $(seq 600); do  # the server is built first: allow it a few minutes
  URL="$(grep -o 'listening on http://127\.0\.0\.1:[0-9]*' "$SERVER_LOG" | head -1 | sed 's/^listening on //')" || true
  [ -n "$URL" ] && break
  kill -0 "$SERVER" 2>/dev/null || { cat "$SERVER_LOG" >&2; echo "the server did not start" >&2; exit 1; }
  sleep 0.5
done
[ -n "$URL" ] || { cat "$SERVER_LOG" >&2; echo "the server did not start in time" >&2; exit 1; }
echo "playing against the online service at $URL"
build/release/src/app/orvanta --server "$URL" "${ARGS[@]}"
