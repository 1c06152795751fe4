#!/usr/bin/env bash
# Bot throughput: how many headless bot frames a second the whole game process runs on one core,
# next to the bare Box2D world (bench/B2Baseline.cpp) stepped on the same core in the same run. The
# two run in alternating rounds pinned to one CPU (taskset), so a busy moment falls on both alike;
# the figures are medians of the rounds: wall frames a second, frames per CPU-second (every thread
# of the process), and the game's wall rate over the bare world's. The goal is at least 100k frames
# a second (wall); the script exits 1 below it.
# Usage: tools/throughput.sh [rounds] [frames] [cpu] (defaults 5, 60000, the last CPU; builds the
# release preset's game and bare world when needed; ORVANTA_GAME names another game binary)
set -euo pipefail
cd "$(dirname "$0")/.."
ROUNDS="${1:-5}"
FRAMES="${2:-60000}"
CPU="${3:-$(($(nproc) - 1))}"
GAME="${ORVANTA_GAME:-build/release/src/app/orvanta}"
source tools/lib/release_bot.sh
if [ ! -x "$GAME" ] || [ ! -x "$BARE" ]; then build_release_bot; fi
headless_scratch

# "wall user sys" seconds of "$@" on the one CPU.
timed() {
  /usr/bin/time -f "%e %U %S" -o "$TMP/t" taskset -c "$CPU" "$@" > /dev/null 2>> "$TMP/err"
  cat "$TMP/t"
}

: > "$TMP/rounds"
for i in $(seq 1 "$ROUNDS"); do
  g=$(timed "$GAME" --headless --autoplay --seed "$i" --scene World1 --frames "$FRAMES" --data-dir "$TMP/d$i")
  b=$(timed "$BARE" "$FRAMES")
  echo "$g $b" >> "$TMP/rounds"
done

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
wall=$(awk -v f="$FRAMES" '{ print f / $1 }' "$TMP/rounds" | median)
cpu=$(awk -v f="$FRAMES" '{ print f / ($2 + $3) }' "$TMP/rounds" | median)
bare=$(awk -v f="$FRAMES" '{ print f / $4 }' "$TMP/rounds" | median)
ratio=$(awk '{ printf "%.3f\n", $4 / $1 }' "$TMP/rounds" | median)
printf 'rounds %d of %d frames on CPU %s: game %.1fk frames/s wall, %.1fk per CPU-second; bare Box2D world %.1fk steps/s; game/bare %.2f (medians)\n' \
  "$ROUNDS" "$FRAMES" "$CPU" "$(awk -v v="$wall" 'BEGIN { print v / 1000 }')" "$(awk -v v="$cpu" 'BEGIN { print v / 1000 }')" \
  "$(awk -v v="$bare" 'BEGIN { print v / 1000 }')" "$ratio"
awk -v w="$wall" 'BEGIN { exit !(w >= 100000) }' && echo "goal (at least 100k frames a second): met" && exit 0
echo "goal (at least 100k frames a second): missed"
exit 1
