#!/usr/bin/env bash
# How long the whole process of a one-frame headless game takes, next to a process that only starts
# SDL's video and quits (bench/BareSdl.cpp). The two run in alternating pairs, so a busy moment on
# a shared machine falls on both alike; the figures are the medians of the wall times and of the
# per-pair ratios. The goal is a ratio of at most 3; the script exits 1 above it.
# Usage: tools/startup_bench.sh [pairs] (default 40; builds the release preset when needed)
set -euo pipefail
cd "$(dirname "$0")/.."
PAIRS="${1:-40}"
GAME=build/release/src/app/orvanta
BARE=build/release/bench/orv_bare_sdl
if [ ! -x "$GAME" ] || [ ! -x "$BARE" ]; then
  cmake --preset release > /dev/null
  cmake --build --preset release -j4 --target orvanta orv_bare_sdl > /dev/null
fi
export SDL_VIDEODRIVER=dummy
unset SDL_AUDIODRIVER  # as a user's headless run: the game chooses not to open a device
TMP="$(mktemp -d)"
trap 'rm -rf "$TMP"' EXIT

# Wall milliseconds of one run of "$@".
ms() {
  local t0 t1
  t0=$(date +%s%N)
  "$@" > /dev/null 2>> "$TMP/err"
  t1=$(date +%s%N)
  echo $(((t1 - t0) / 1000))
}

# One of each first, unmeasured: the first start pays for the disk cache.
"$BARE"
"$GAME" --headless --scene World1 --frames 1 --data-dir "$TMP/warm" > /dev/null 2>&1

: > "$TMP/pairs"
for i in $(seq 1 "$PAIRS"); do
  if [ $((i % 2)) -eq 1 ]; then
    b=$(ms "$BARE")
    g=$(ms "$GAME" --headless --scene World1 --frames 1 --data-dir "$TMP/d$i")
  else
    g=$(ms "$GAME" --headless --scene World1 --frames 1 --data-dir "$TMP/d$i")
    b=$(ms "$BARE")
  fi
  echo "$g $b" >> "$TMP/pairs"
done

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
game=$(awk '{ print $1 / 1000 }' "$TMP/pairs" | median)
bare=$(awk '{ print $2 / 1000 }' "$TMP/pairs" | median)
ratio=$(awk '{ printf "%.3f\n", $1 / $2 }' "$TMP/pairs" | median)
printf 'pairs %d: one-frame headless game %.1f ms, bare SDL init and quit %.1f ms (medians), ratio %.2f (median of pairs)\n' \
  "$PAIRS" "$game" "$bare" "$ratio"
awk -v r="$ratio" 'BEGIN { exit !(r <= 3) }' && echo "goal (at most 3x): met" && exit 0
echo "goal (at most 3x): missed"
exit 1
