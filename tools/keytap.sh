#!/usr/bin/env bash
# Records key taps in a real window and prints how far the character moved.
#
# The game runs in the Playground (a floor keeps the character in play) in a 540x960 window on a
# private Xvfb display; xdotool presses the Right arrow for each tap length, then holds it for a
# while to measure the full key speed. The game writes the character's x every frame
# (ORVANTA_STEER_TRACE); this script reads it back.
#
# usage: tools/keytap.sh [GAME_BINARY] [TAP_MS...]    (default binary build/release/src/app/orvanta,
#        default taps 50 100 200). Needs Xvfb and xdotool (apt-get install xvfb xdotool).
set -euo pipefail
cd "$(dirname "$0")/.."
GAME=${1:-build/release/src/app/orvanta}
shift || true
TAPS=("$@")
[ ${#TAPS[@]} -eq 0 ] && TAPS=(50 100 200)
for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null || { echo "keytap: $tool is missing (apt-get install xvfb xdotool)"; exit 2; }
done
[ -x "$GAME" ] || { echo "keytap: no game binary at $GAME"; exit 2; }

WORK=$(mktemp -d)
DISPLAY_NUM=$((90 + RANDOM % 400))
cleanup() {
  [ -n "${GAME_PID:-}" ] && kill "$GAME_PID" 2>/dev/null || true
  [ -n "${XVFB_PID:-}" ] && kill "$XVFB_PID" 2>/dev/null || true
  if [ -n "${KEYTAP_KEEP:-}" ]; then cp "$WORK/trace.txt" "$KEYTAP_KEEP" 2>/dev/null || true; fi
  rm -rf "$WORK"
}
trap cleanup EXIT

Xvfb ":$DISPLAY_NUM" -screen 0 720x1080x24 -nolisten tcp >"$WORK/xvfb.log" 2>&1 &
XVFB_PID=$!
export DISPLAY=":$DISPLAY_NUM"
for _ in $(seq 50); do xdotool getmouselocation >/dev/null 2>&1 && break; sleep 0.1; done

TRACE="$WORK/trace.txt"
ORVANTA_STEER_TRACE="$TRACE" SDL_AUDIODRIVER=dummy \
  "$GAME" --scene Playground --data-dir "$WORK/data" >"$WORK/game.log" 2>&1 &
GAME_PID=$!
WIN=""
for _ in $(seq 100); do
  WIN=$(xdotool search --onlyvisible --pid "$GAME_PID" 2>/dev/null | head -1 || true)
  [ -n "$WIN" ] && break
  sleep 0.1
done
[ -n "$WIN" ] || { echo "keytap: the game's window did not appear"; cat "$WORK/game.log"; exit 1; }
xdotool windowfocus --sync "$WIN" 2>/dev/null || xdotool windowfocus "$WIN"
# Park the pointer outside the window, so only the keys steer.
xdotool mousemove 700 1070
sleep 1.5

press() {  # press KEY for SECONDS, then wait for the character to settle
  xdotool keydown "$1"
  sleep "$2"
  xdotool keyup "$1"
  sleep 0.8
}
for ms in "${TAPS[@]}"; do
  press Right "$(awk -v m="$ms" 'BEGIN { printf "%.3f", m / 1000 }')"
done
press Left 1.2
kill "$GAME_PID" 2>/dev/null || true
wait "$GAME_PID" 2>/dev/null || true
GAME_PID=""

# A press runs from the first frame with a key held to the frame the key is seen released; the
# travel "after release" is what the character moved from then until it stood still. Wrapping
# jumps (more than half the view in one frame) are taken out of the sums. The full speed is the
# average from 0.3 s into the hold until its release.
awk -v taps="${TAPS[*]}" '
  BEGIN { n = split(taps, tapMs, " "); tapMs[n + 1] = "hold"; viewWidth = 5.625; px = 540 / viewWidth }
  {
    frame = $1; t = $2; x = $3; held = $5
    if (have) {
      dx = x - lastX
      if (dx > viewWidth / 2) dx -= viewWidth
      if (dx < -viewWidth / 2) dx += viewWidth
      if (pressing) { during += dx; if (lastT - start >= 0.3) { steady += dx; steadyT += t - lastT } }
      else if (released) { after += dx }
    }
    if (held && !pressing) { pressing = 1; released = 0; start = t; during = 0; after = 0; steady = 0; steadyT = 0; k++ }
    else if (!held && pressing) { pressing = 0; released = 1; heldFor = t - start; relT = t }
    if (released && t - relT > 0.7) { report(); released = 0 }
    lastX = x; lastT = t; have = 1
  }
  END { if (released) report() }
  function abs(v) { return v < 0 ? -v : v }
  function report(   total, label) {
    total = during + after
    label = tapMs[k] == "hold" ? "hold" : tapMs[k] " ms tap"
    printf "%-11s held %.3f s: moved %6.1f px (%5.1f%% of the width), %5.1f px (%3.0f%%) after release", \
      label, heldFor, abs(total) * px, abs(total) / viewWidth * 100, abs(after) * px, total == 0 ? 0 : abs(after) / abs(total) * 100
    if (tapMs[k] == "hold" && steadyT > 0) {
      v = abs(steady) / steadyT
      printf "; full speed %.0f px/s, crosses the width in %.2f s", v * px, (v > 0 ? viewWidth / v : 0)
    }
    printf "\n"
  }
' "$TRACE"
