#!/usr/bin/env bash
# Kills headless bot runs on one data folder with SIGKILL at random moments, again and again, and
# after each kill checks what a kill must never do to the stored settings:
#   - prefs.sqlite3 and its backup pass PRAGMA integrity_check (read through python3's sqlite3,
#     read-only, so the check changes nothing the next run finds);
#   - the best score of the world never goes down, and a best the run reached more than a second
#     before the kill is kept: the game writes each best it reaches, with the time, to a trace
#     (ORVANTA_BEST_TRACE), and the best stored after the kill is at least the last one traced a
#     second (and the commit's own few milliseconds, SLACK) before the kill;
#   - nothing is set aside as damaged, and the next run is never refused the folder.
# Every twentieth kill a run is also left to finish, so that bests are beaten and runs end cleanly.
# Before every other kill, the world's best is set back to 0 in the file (the game not running),
# so that the run reaches new bests all along and the check of kept bests has something to check.
# Headless runs play ten minutes of game in a second, and the bot dies in most of them (each death
# commits at once), so a second of wall clock rarely goes by without a commit there: with
# KILL_WINDOWED=1 the runs play in real time in a window, on an Xvfb display of their own, and
# the one-second rule is tested as a player meets it (give MAX_DELAY_MS about 8000 then).
# Usage: [KILL_WINDOWED=1] tools/kill_harness.sh [GAME] [KILLS] [MAX_DELAY_MS]
#   GAME defaults to build/release/src/app/orvanta, KILLS to 1000; each kill comes at a random
#   moment between 0 and MAX_DELAY_MS (3000) milliseconds after the start (a run of 36000 frames
#   lasts about a second on a desktop: start-up, scene load, play, the final save; killed runs
#   are given more frames, so that most kills come in play, seconds into a run).
# Prints one line per failure and a summary; exits 1 when any check failed.
set -u
cd "$(dirname "$0")/.."
GAME="${1:-build/release/src/app/orvanta}"
KILLS="${2:-1000}"
MAX_DELAY_MS="${3:-3000}"
SLACK=0.1
[ -x "$GAME" ] || { echo "no game at $GAME (build the release preset)"; exit 2; }
command -v python3 > /dev/null || { echo "python3 is needed for the checks"; exit 2; }

DATA="$(mktemp -d)"
LOGS="$(mktemp -d)"
pid=""
# A harness stopped early takes its game run along, before the folder goes.
xvfb=""
trap '[ -n "$pid" ] && kill -KILL "$pid" 2> /dev/null; [ -n "$xvfb" ] && kill "$xvfb" 2> /dev/null; rm -rf "$DATA" "$LOGS"' EXIT
trap 'exit 143' TERM INT
export SDL_AUDIODRIVER=dummy
WINDOWED=()
if [ "${KILL_WINDOWED:-0}" = 1 ]; then
  command -v Xvfb > /dev/null || { echo "Xvfb is needed for windowed runs"; exit 2; }
  Xvfb -displayfd 3 -screen 0 540x960x24 -nolisten tcp 3> "$LOGS/display" 2> /dev/null &
  xvfb=$!
  for _ in $(seq 100); do [ -s "$LOGS/display" ] && break; sleep 0.05; done
  [ -s "$LOGS/display" ] || { echo "Xvfb did not start"; exit 2; }
  export DISPLAY=":$(cat "$LOGS/display")"
else
  export SDL_VIDEODRIVER=dummy
  WINDOWED=(--headless)
fi
SCENE=World1

# check FOLDER [TRACE KILLED_AT]: prints "<main check> <backup check> <best> <traced best>" for the
# folder ("none" for a file that is not there), the traced best being the highest the trace shows
# a second and SLACK before the kill (0 without a trace).
check() {
  python3 - "$1" "$SCENE" "${2:-}" "${3:-0}" "$SLACK" << 'EOF'
import os, sqlite3, sys
folder, scene, trace, killed, slack = sys.argv[1], sys.argv[2], sys.argv[3], float(sys.argv[4]), float(sys.argv[5])
def integrity(name):
    path = os.path.join(folder, name)
    if not os.path.exists(path):
        return "none", None
    try:
        db = sqlite3.connect("file:%s?mode=ro" % path, uri=True)
        ok = db.execute("PRAGMA integrity_check").fetchone()[0]
        row = db.execute("SELECT value FROM prefs WHERE key = ?", ("BestScore" + scene,)).fetchone()
        db.close()
        return ok.replace(" ", "_"), row[0] if row else None
    except sqlite3.Error as e:
        return "error:" + str(e).replace(" ", "_"), None
main, best = integrity("prefs.sqlite3")
backup, _ = integrity("prefs.backup.sqlite3")
try:
    best = float(best) if best is not None else 0.0
except ValueError:
    best = -1.0
traced = 0.0
if trace and os.path.exists(trace):
    for line in open(trace):
        parts = line.split()
        if len(parts) == 3 and parts[1] == "BestScore" + scene and float(parts[0]) <= killed - 1.0 - slack:
            traced = max(traced, float(parts[2]))
print(main, backup, repr(best), repr(traced))
EOF
}

failures=0
fail() { echo "FAIL after kill $1: $2"; failures=$((failures + 1)); }

best=0
finished=0
kept=0  # kills after which a best traced more than a second before had to be kept
# Runs the game on the folder; with a delay in milliseconds, SIGKILLs it after that long. Sets `code`.
run() {
  local frames=$1 delayMs=$2 seed=$(( (RANDOM << 15 | RANDOM) + 1 ))
  rm -f "$LOGS/trace"
  killedAt=""
  ORVANTA_BEST_TRACE="$LOGS/trace" "$GAME" "${WINDOWED[@]}" --scene "$SCENE" --autoplay --seed "$seed" --frames "$frames" \
    --data-dir "$DATA" > /dev/null 2> "$LOGS/err" &
  pid=$!
  if [ -n "$delayMs" ]; then
    sleep "$(printf '%d.%03d' $((delayMs / 1000)) $((delayMs % 1000)))"
    killedAt=$EPOCHREALTIME
    kill -KILL "$pid" 2> /dev/null
  fi
  wait "$pid" 2> /dev/null
  code=$?
  pid=""
}
# The checks every run must pass, killed or not.
verify() {
  local k=$1
  if grep -q "in use by another" "$LOGS/err"; then fail "$k" "the folder was refused"; fi
  if grep -q "\[store\] error" "$LOGS/err"; then fail "$k" "the store logged an error: $(grep "\[store\] error" "$LOGS/err" | head -1)"; fi
  read -r mainCheck backupCheck now traced <<< "$(check "$DATA" "$LOGS/trace" "${killedAt:-0}")"
  [ "$mainCheck" = ok ] || [ "$mainCheck" = none ] || fail "$k" "prefs.sqlite3: $mainCheck"
  [ "$backupCheck" = ok ] || [ "$backupCheck" = none ] || fail "$k" "prefs.backup.sqlite3: $backupCheck"
  if python3 -c "import sys; sys.exit(0 if float('$now') >= float('$best') else 1)"; then
    best="$now"
  else
    fail "$k" "the best score fell from $best to $now"
  fi
  if ! python3 -c "import sys; sys.exit(0 if float('$now') >= float('$traced') else 1)"; then
    fail "$k" "the best score $traced, reached more than a second before the kill, was lost ($now stored)"
  fi
  [ "${traced%.0}" != 0 ] && kept=$((kept + 1))
  if ls "$DATA" | grep -q damaged; then fail "$k" "a file was set aside as damaged: $(ls "$DATA" | tr '\n' ' ')"; fi
}

start=$(date +%s.%N)
early=0
for ((k = 1; k <= KILLS; k++)); do
  if (( k % 20 == 0 && finished < k / 20 )); then
    # Now and then a run plays to its end, to beat the best and end cleanly.
    run 1800 ""
    finished=$((finished + 1))
    [ "$code" -eq 0 ] || fail "$k" "a run left to finish exited $code: $(head -c 300 "$LOGS/err")"
    verify "$k"
  fi
  if (( k % 2 )); then
    python3 -c "
import sqlite3
db = sqlite3.connect('$DATA/prefs.sqlite3')
db.execute(\"UPDATE prefs SET value = '0' WHERE key = 'BestScore$SCENE'\")
db.commit()" 2> /dev/null && best=0
  fi
  run 360000 $(( (RANDOM << 15 | RANDOM) % (MAX_DELAY_MS + 1) ))
  verify "$k"
  if [ "$code" -ne 137 ]; then
    # It ended by itself before the kill came: a fault only when it failed. It is not a kill, so
    # this one is done again.
    [ "$code" -eq 0 ] || fail "$k" "the run exited $code before the kill: $(head -c 300 "$LOGS/err")"
    early=$((early + 1))
    k=$((k - 1))
    continue
  fi
  (( k % 100 == 0 )) && echo "kills: $k, failures: $failures, best: $best"
done
end=$(date +%s.%N)
echo "kills: $KILLS (and $finished runs left to finish, $early that ended before their kill; $kept with a best" \
  "reached more than a second before the kill), failures: $failures, final best: $best," \
  "time: $(python3 -c "print(round($end - $start, 1))") s"
[ "$failures" -eq 0 ]
