#!/usr/bin/env bash
# Measures what a windowed bot run writes to disk, from /proc/PID/io: the whole process and the
# settings' own writer thread ("orv-store"), over SECONDS of play after a warm-up of 5 s. The run
# is paced in real time (a window under Xvfb at 60 frames a second), on a fresh data folder that is
# removed afterwards; it must be on a disk, not a tmpfs, for write_bytes to count.
# Usage: tools/store_writes.sh [GAME] [SECONDS]   (GAME defaults to build/release/src/app/orvanta)
# Prints the bytes per minute of play (write_bytes: sent to the disk; wchar: handed to write calls)
# and the write calls per minute.
set -u
cd "$(dirname "$0")/.."
GAME="${1:-build/release/src/app/orvanta}"
SECS="${2:-300}"
[ -x "$GAME" ] || { echo "no game at $GAME (build the release preset)"; exit 2; }
command -v xvfb-run > /dev/null || { echo "xvfb-run is needed for a windowed run"; exit 2; }
DATA="$(mktemp -d "${TMPDIR:-/var/tmp}/orv_writes.XXXXXX")"
game=""
trap '[ -n "$game" ] && kill "$game" 2> /dev/null; wait 2> /dev/null; rm -rf "$DATA"' EXIT
export SDL_AUDIODRIVER=dummy ORVANTA_ASSETS="${ORVANTA_ASSETS:-$PWD/assets}"
# Enough frames for the warm-up, the measured time and a margin: the run is read before it ends.
FRAMES=$(( (SECS + 30) * 60 ))
xvfb-run -a -s '-screen 0 540x960x24' "$GAME" --autoplay --scene World1 --seed 7 --frames "$FRAMES" \
  --data-dir "$DATA" > /dev/null 2>&1 &
pid=$!
game=""
for _ in $(seq 100); do
  for p in $(pgrep -f -- "--data-dir $DATA"); do
    [ "$(cat "/proc/$p/comm" 2> /dev/null)" = orvanta ] && game=$p
  done
  [ -n "$game" ] && break
  sleep 0.1
done
[ -n "$game" ] || { echo "the game did not start"; exit 1; }
# sample PID: "<write_bytes> <wchar> <syscw>" for the process, then the same for the store thread.
sample() {
  local p=$1 store="0 0 0"
  for t in /proc/"$p"/task/*; do
    [ "$(cat "$t/comm" 2> /dev/null)" = orv-store ] && store="$(awk '/^write_bytes/{w=$2}/^wchar/{c=$2}/^syscw/{s=$2}END{print w, c, s}' "$t/io")"
  done
  echo "$(awk '/^write_bytes/{w=$2}/^wchar/{c=$2}/^syscw/{s=$2}END{print w, c, s}' "/proc/$p/io") $store"
}
sleep 5
read -r w0 c0 s0 sw0 sc0 ss0 <<< "$(sample "$game")"
sleep "$SECS"
[ -d "/proc/$game" ] || { echo "the game ended before the measurement did"; exit 1; }
read -r w1 c1 s1 sw1 sc1 ss1 <<< "$(sample "$game")"
python3 - "$SECS" "$w0" "$c0" "$s0" "$w1" "$c1" "$s1" "$sw0" "$sc0" "$ss0" "$sw1" "$sc1" "$ss1" << 'PY'
import sys
secs = float(sys.argv[1]); v = [int(x) for x in sys.argv[2:]]
per_min = lambda a, b: (b - a) * 60.0 / secs
print("process:      write_bytes %.1f KB/min, wchar %.1f KB/min, %.0f write calls/min" %
      (per_min(v[0], v[3]) / 1024, per_min(v[1], v[4]) / 1024, per_min(v[2], v[5])))
print("store thread: write_bytes %.1f KB/min, wchar %.1f KB/min, %.0f write calls/min" %
      (per_min(v[6], v[9]) / 1024, per_min(v[7], v[10]) / 1024, per_min(v[8], v[11])))
PY
