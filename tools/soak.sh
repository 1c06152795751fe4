#!/usr/bin/env bash
# Soak: the bot plays under AddressSanitizer and UndefinedBehaviorSanitizer for a while, run after
# run on one data folder (so the stored settings grow as a player's would), with leak checking at
# each exit and ASan's quarantine off so the resident size is the game's own.
#
#   bash tools/soak.sh [--minutes M] [--frames N] [--out DIR]
#
# Each run starts from the menu with a new seed. The script prints one line per run (seed, exit
# status, report, peak resident size) and a summary; it fails if any run reported a sanitizer
# error, a leak or a non-zero exit. Samples of the resident size (every 2 s) go to DIR/rss.csv.
set -euo pipefail
cd "$(dirname "$0")/.."

MINUTES=60
FRAMES=200000
OUT=""
while [ $# -gt 0 ]; do
  case "$1" in
    --minutes) MINUTES="$2"; shift 2 ;;
    --frames) FRAMES="$2"; shift 2 ;;
    --out) OUT="$2"; shift 2 ;;
    *) echo "soak: unknown option $1" >&2; exit 2 ;;
  esac
done
[ -n "$OUT" ] || OUT="$(mktemp -d)"
mkdir -p "$OUT"

cmake --preset asan >/dev/null
cmake --build --preset asan --target orvanta -j"$(nproc)" >/dev/null
GAME=build/asan/src/app/orvanta
DATA="$OUT/data"
mkdir -p "$DATA"

export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
export ASAN_OPTIONS="detect_leaks=1:quarantine_size_mb=0:halt_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

echo "t_seconds,run,rss_kb" > "$OUT/rss.csv"
start=$(date +%s)
deadline=$((start + MINUTES * 60))
run=0
failures=0
frames_total=0
peak_all=0
while [ "$(date +%s)" -lt "$deadline" ]; do
  run=$((run + 1))
  seed=$((1000 + run))
  log="$OUT/run$run.log"
  "$GAME" --headless --autoplay --seed "$seed" --frames "$FRAMES" --report --data-dir "$DATA" >"$OUT/run$run.json" 2>"$log" &
  pid=$!
  peak=0
  while kill -0 "$pid" 2>/dev/null; do
    rss=$(awk '/^VmRSS/ {print $2}' "/proc/$pid/status" 2>/dev/null || echo 0)
    if [ -n "$rss" ] && [ "$rss" -gt 0 ]; then
      echo "$(( $(date +%s) - start )),$run,$rss" >> "$OUT/rss.csv"
      [ "$rss" -gt "$peak" ] && peak=$rss
    fi
    sleep 2
  done
  status=0
  wait "$pid" || status=$?
  [ "$peak" -gt "$peak_all" ] && peak_all=$peak
  bad=""
  if [ "$status" -ne 0 ]; then bad="exit $status"; fi
  if grep -q -E 'ERROR: (AddressSanitizer|LeakSanitizer)|runtime error:' "$log"; then bad="${bad:+$bad, }sanitizer report (see $log)"; fi
  frames=$(sed -n 's/.*"frames":\([0-9]*\).*/\1/p' "$OUT/run$run.json")
  frames_total=$((frames_total + ${frames:-0}))
  echo "run $run seed $seed: ${bad:-ok} peak ${peak} kB $(cat "$OUT/run$run.json")"
  [ -n "$bad" ] && failures=$((failures + 1))
done
elapsed=$(( $(date +%s) - start ))
echo "soak: $run runs, $frames_total frames in ${elapsed} s, peak resident ${peak_all} kB, $failures failed; samples in $OUT/rss.csv"
[ "$failures" -eq 0 ]
