#!/usr/bin/env bash
# What one headless bot frame costs in instructions, next to one step of the bare Box2D world it is
# held against (bench/B2Baseline.cpp). Instructions are counted by callgrind over the whole process,
# every thread included, and a frame is (frames 1200 - frames 600) / 600, so start-up cancels out.
# Measured in World1 and World8, each count the least of three runs; exits 1 when either ratio is
# over the bar (default 2).
# Usage: tools/frame_cost.sh [bar] (builds the release preset's game and bare world when needed;
# ORVANTA_FRAME_COST_BUILD=0 uses the binaries as they are)
set -euo pipefail
cd "$(dirname "$0")/.."
BAR="${1:-2}"
REPEATS="${ORVANTA_FRAME_COST_REPEATS:-3}"
ORVANTA_WITH_CALLGRIND=1 bash tools/deps.sh
GAME=build/release/src/app/orvanta
source tools/lib/release_bot.sh
if [ "${ORVANTA_FRAME_COST_BUILD:-1}" = 1 ]; then build_release_bot; fi
headless_scratch

# Instructions of the whole process of "$@" (every thread, no child processes).
count() {
  local out="$TMP/cg.$RANDOM$RANDOM"
  valgrind --tool=callgrind --trace-children=no --separate-threads=no --callgrind-out-file="$out" \
    --log-file="$TMP/valgrind.log" "$@" > /dev/null 2> "$TMP/run.err" || {
    echo "frame_cost: the run failed: $*" >&2
    cat "$TMP/run.err" "$TMP/valgrind.log" >&2
    exit 2
  }
  awk '/^(summary|totals):/ { print $2; exit }' "$out"
}

# The least of REPEATS counts by "$@": the store's writer thread commits when it wakes, so a run
# may count a few commits more than another; those are not the frame's.
least() {
  local best="" n
  for _ in $(seq 1 "$REPEATS"); do
    n=$("$@")
    if [ -z "$best" ] || [ "$n" -lt "$best" ]; then best=$n; fi
  done
  echo "$best"
}

# The bare world for $1 steps; the game's bot in scene $1 for $2 frames, from a fresh data folder.
bare_run() { count "$BARE" "$1"; }
game_run() { count "$GAME" --headless --autoplay --seed 1 --scene "$1" --data-dir "$(mktemp -d "$TMP/data.XXXXXX")" --frames "$2"; }

# Instructions per frame (or step): the runs named by "$@" with 1200 and with 600 as the last word.
per_frame() {
  local a b
  a=$(least "$@" 600)
  b=$(least "$@" 1200)
  echo $(((b - a) / 600))
}

bare=$(per_frame bare_run)
status=0
line="bare Box2D step $bare"
for scene in World1 World8; do
  frame=$(per_frame game_run "$scene")
  ratio=$(awk -v f="$frame" -v b="$bare" 'BEGIN { printf "%.2f", f / b }')
  line="$line, $scene frame $frame (${ratio}x)"
  awk -v r="$ratio" -v bar="$BAR" 'BEGIN { exit !(r > bar) }' && status=1
done
echo "instructions per frame: $line"
if [ "$status" = 0 ]; then echo "goal (at most ${BAR}x the bare world): met"; else echo "goal (at most ${BAR}x the bare world): missed"; fi
exit "$status"
