#!/usr/bin/env bash
# Damages the stored settings of a data folder in each way a desktop can, runs the real game on it
# (headless bot runs) and checks that the game starts, keeps the best score it had, says in its log
# what it did, and leaves sound files behind:
#   wrong layouts (other columns, a view named prefs, no primary key), prefs.sqlite3 as a folder,
#   a dangling link or a named pipe, a -wal that is a folder, a missing or empty file, a second
#   game on the same folder (also with prefs.lock removed, a folder or a dangling link), damage and
#   removal while the game runs, a lock another program holds past the game's exit (and over two
#   sessions), numbers stored in another type, writes refused at start, and (as root, on a small
#   tmpfs) a full disk at start and during play.
#   And the records, reports and traces beside them: links at replays/, at a record and at
#   game-service.jsonl, FIFOs at a record, at --record and at ORVANTA_STEER_TRACE, a record cut
#   after its start, a playback killed half way, and XDG folders empty or relative.
# Usage: tools/damage_harness.sh [GAME]   (GAME defaults to build/release/src/app/orvanta)
# Prints one line per check and exits 1 when any failed.
set -u
cd "$(dirname "$0")/.."
GAME="${1:-build/release/src/app/orvanta}"
[ -x "$GAME" ] || { echo "no game at $GAME (build the release preset)"; exit 2; }
command -v python3 > /dev/null || { echo "python3 is needed for the checks"; exit 2; }
TMP="$(mktemp -d)"
MOUNTS=()
cleanup() {
  for m in "${MOUNTS[@]}"; do umount "$m" 2> /dev/null; done
  rm -rf "$TMP"
}
trap cleanup EXIT
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
SCENE=World1
RUNAS=()  # what game() runs the game as (the player's user for one case, when run as root)
failures=0
checks=0
ok() {
  checks=$((checks + 1))
  if eval "$2"; then echo "ok: $1"; else echo "FAIL: $1"; failures=$((failures + 1)); fi
}

# game DIR FRAMES [SEED]: one bot run; sets `code`, `err` (its log) and `score` (from its report).
game() {
  local out="$TMP/out"
  err="$TMP/err"
  timeout 60 "${RUNAS[@]}" "$GAME" --headless --scene "$SCENE" --autoplay --seed "${3:-7}" --frames "$2" --report \
    --data-dir "$1" > "$out" 2> "$err"
  code=$?
  score="$(sed -nE 's/.*"score":([0-9.]+).*/\1/p' "$out" | tail -1)"
  score="${score:-0}"
}

# Python helpers on a folder: best DIR (the best score in prefs.sqlite3, -1 when unreadable),
# sound DIR (integrity of prefs.sqlite3 and of its backup), sql FILE STATEMENTS.
py() {
  python3 - "$@" << 'EOF'
import os, sqlite3, sys
cmd, path = sys.argv[1], sys.argv[2]
def ro(p):
    return sqlite3.connect("file:%s?mode=ro" % p, uri=True)
if cmd == "best":
    try:
        row = ro(os.path.join(path, "prefs.sqlite3")).execute(
            "SELECT value FROM prefs WHERE key = 'BestScore' || ?", (sys.argv[3],)).fetchone()
        print(float(row[0]) if row else 0.0)
    except Exception:
        print(-1)
elif cmd == "sound":
    results = []
    for name in ("prefs.sqlite3", "prefs.backup.sqlite3"):
        p = os.path.join(path, name)
        try:
            results.append(ro(p).execute("PRAGMA integrity_check").fetchone()[0] if os.path.isfile(p) else "missing")
        except Exception as e:
            results.append(str(e))
    print(" ".join(r.replace(" ", "_") for r in results))
elif cmd == "sql":
    db = sqlite3.connect(path)
    db.executescript(sys.argv[3])
    db.close()
elif cmd == "garbage":
    # Random bytes over the whole file, in place (the same file, as a failing disk would leave it).
    size = os.path.getsize(path)
    with open(path, "r+b") as f:
        f.write(os.urandom(size))
EOF
}
ge() { python3 -c "import sys; sys.exit(0 if float('$1') >= float('$2') else 1)"; }

# A folder after one finished run: prefs.sqlite3 and its backup hold the run's best.
fresh() {
  local d="$TMP/$1"
  rm -rf "$d"
  game "$d" 900 3 > /dev/null
  [ "$code" -eq 0 ] || echo "setup run for $1 exited $code" >&2
  echo "$d"
}

# start_case NAME DAMAGE...: a folder, damaged by the shell command DAMAGE with $d and $f set,
# then a run on it; checks the run started, the best survived and the files are sound.
start_case() {
  local name="$1" says="$2" keep="$3" damage="$4"
  d="$(fresh "$name")"
  f="$d/prefs.sqlite3"
  local before
  before="$(py best "$d" "$SCENE")"
  eval "$damage"
  game "$d" 300
  ok "$name: the game starts (exit 0)" "[ $code -eq 0 ]"
  ok "$name: the log says \"$says\"" "grep -q -- '$says' '$err'"
  ok "$name: the best score is kept ($before)" "ge \"\$(py best '$d' $SCENE)\" '$before'"
  ok "$name: the files are sound" "[ \"\$(py sound '$d')\" = 'ok ok' ]"
  if [ "$keep" = keep ]; then
    ok "$name: the odd entry is kept aside" "ls '$d' | grep -q damaged"
  fi
}

echo "== bad files at start"
start_case "other-columns" "another layout" keep \
  'rm -f "$f" "$f-wal" "$f-shm"; py sql "$f" "CREATE TABLE prefs(key TEXT, value ANY, extra INT) STRICT"'
start_case "view" "is a view" keep \
  'rm -f "$f" "$f-wal" "$f-shm"; py sql "$f" "CREATE TABLE t(key TEXT PRIMARY KEY, value); CREATE VIEW prefs AS SELECT * FROM t"'
start_case "no-primary-key" "another layout" keep \
  'rm -f "$f" "$f-wal" "$f-shm"; py sql "$f" "CREATE TABLE prefs(key TEXT NOT NULL, value ANY NOT NULL) STRICT"'
start_case "folder" "a folder" keep 'rm -f "$f"; mkdir "$f"'
start_case "dangling-link" "dangling symbolic link" keep 'rm -f "$f"; ln -s "$d/nowhere" "$f"'
start_case "named-pipe" "named pipe" keep 'rm -f "$f"; mkfifo "$f"'
start_case "wal-folder" "wal was a folder" keep 'rm -f "$f-wal"; mkdir "$f-wal"'
start_case "missing" "was missing" nokeep 'rm -f "$f" "$f-wal" "$f-shm"'
start_case "empty" "was empty" keep ': > "$f"'

echo "== writes refused at start (a file size limit of 0)"
d="$(fresh refused)"
before="$(py best "$d" "$SCENE")"
# The limit is the game's alone: its log goes through a pipe to a writer without one.
(trap '' XFSZ; ulimit -f 0; exec "$GAME" --headless --scene "$SCENE" --autoplay --seed 7 --frames 300 \
  --data-dir "$d" 2>&1 > /dev/null) | cat > "$TMP/err"
code=${PIPESTATUS[0]}
ok "refused: the game starts (exit 0)" "[ $code -eq 0 ]"
ok "refused: the log says the settings could not be saved" "grep -q 'could not save' '$TMP/err'"
ok "refused: the best score is kept" "ge \"\$(py best '$d' $SCENE)\" '$before'"
ok "refused: the files are sound" "[ \"\$(py sound '$d')\" = 'ok ok' ]"

echo "== a second game on the same folder"
# second_case NAME PREPARE DURING: PREPARE (shell, with $d set) before the first game starts,
# DURING while it runs, then a second game on the folder must be refused with one line.
second_case() {
  local name="$1" prepare="$2" during="$3"
  d="$(fresh "$name")"
  before="$(py best "$d" "$SCENE")"
  eval "$prepare"
  "$GAME" --headless --scene "$SCENE" --autoplay --seed 5 --frames 10000000 --data-dir "$d" > /dev/null 2>&1 &
  first=$!
  sleep 1.5
  eval "$during"
  "$GAME" --headless --scene "$SCENE" --autoplay --seed 6 --frames 600 --data-dir "$d" > /dev/null 2> "$TMP/err2"
  code=$?
  kill -KILL "$first"
  wait "$first" 2> /dev/null
  ok "$name: exits 2" "[ $code -eq 2 ]"
  ok "$name: prints exactly one line, the folder is in use" \
    "[ \"\$(cat '$TMP/err2')\" = 'data folder in use by another Orvanta' ]"
  ok "$name: the best score is kept" "ge \"\$(py best '$d' $SCENE)\" '$before'"
  ok "$name: the files are sound" "[ \"\$(py sound '$d')\" = 'ok ok' ]"
  game "$d" 60
  ok "$name: once the first is gone, the folder is free" "[ $code -eq 0 ]"
}
second_case second ":" ":"
# The lock was once the file prefs.lock: removed, or a folder or a link in its place, it let a
# second game in (and a dangling link made the game create the file it points at).
second_case "second-lock-removed" ": > \"\$d/prefs.lock\"" "rm -f \"\$d/prefs.lock\""
second_case "second-lock-folder" "rm -f \"\$d/prefs.lock\"; mkdir \"\$d/prefs.lock\"" ":"
second_case "second-lock-dangling" "rm -f \"\$d/prefs.lock\"; ln -s \"\$d/lock-target\" \"\$d/prefs.lock\"" ":"
ok "second-lock-dangling: the link's target was not made" "[ ! -e '$d/lock-target' ]"

echo "== damage while the game runs"
for how in garbage removed; do
  d="$(fresh "running-$how")"
  f="$d/prefs.sqlite3"
  # Settings the run does not change, so that most of the file's pages are only on disk (the
  # pages a run rewrites come back whole from the -wal at the checkpoint, over any damage).
  py sql "$f" "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100)
    INSERT INTO prefs SELECT 'Filler' || i, printf('%.200c', 'f') FROM n"
  before="$(py best "$d" "$SCENE")"
  # Long enough (about 1.7 s on a release build) that the damage at 0.4 s lands while it runs.
  "$GAME" --headless --scene "$SCENE" --autoplay --seed 11 --frames 150000 --report --data-dir "$d" \
    > "$TMP/out" 2> "$TMP/err" &
  pid=$!
  sleep 0.4
  if [ "$how" = garbage ]; then py garbage "$f"; else rm -f "$f"; fi
  wait "$pid"
  code=$?
  score="$(sed -nE 's/.*"score":([0-9.]+).*/\1/p' "$TMP/out" | tail -1)"
  want="$(python3 -c "print(max(float('$before'), float('${score:-0}')))")"
  ok "running-$how: the run ends normally" "[ $code -eq 0 ]"
  ok "running-$how: the log says the file was damaged and rewritten" \
    "grep -q 'found damaged while the game ran' '$TMP/err' && grep -q 'fresh file' '$TMP/err'"
  ok "running-$how: the best score includes this run ($want)" "ge \"\$(py best '$d' $SCENE)\" '$want'"
  ok "running-$how: the files are sound" "[ \"\$(py sound '$d')\" = 'ok ok' ]"
done

echo "== a lock another program holds past the game's exit"
d="$(fresh held)"
f="$d/prefs.sqlite3"
before="$(py best "$d" "$SCENE")"
python3 -c "
import sqlite3, sys, time
db = sqlite3.connect('$f', isolation_level=None)
db.execute('BEGIN IMMEDIATE')
open('$TMP/lock-taken', 'w').close()
sys.stdin.read()
db.execute('ROLLBACK')
" < <(while [ ! -e "$TMP/lock-release" ]; do sleep 0.1; done) &
holder=$!
while [ ! -e "$TMP/lock-taken" ]; do sleep 0.05; done
game "$d" 900 13
touch "$TMP/lock-release"
wait "$holder"
want="$(python3 -c "print(max(float('$before'), float('$score')))")"
ok "held: the run ends normally" "[ $code -eq 0 ]"
ok "held: the log names what could not be saved and where it was kept" \
  "grep -q 'could not save' '$err' && grep -q 'for the next start' '$err'"
game "$d" 60
ok "held: the next start saves what was kept" "grep -q 'left from the last session' '$err'"
ok "held: the best score includes the held run ($want)" "ge \"\$(py best '$d' $SCENE)\" '$want'"
ok "held: the files are sound" "[ \"\$(py sound '$d')\" = 'ok ok' ]"

echo "== numbers stored in another type"
# A hand edit or an older tool: the best as an INTEGER, the crystals as TEXT. Neither may read as
# nothing and be replaced by a lower value; both are written back in their own type.
d="$(fresh types)"
py sql "$d/prefs.sqlite3" "INSERT OR REPLACE INTO prefs VALUES('BestScoreWorld1', 99999999), ('Crystal', '777')"
game "$d" 900 9
ok "types: the run ends normally" "[ $code -eq 0 ]"
ok "types: the best score is kept (99999999)" "ge \"\$(py best '$d' $SCENE)\" 99999999"
typeof() {
  python3 -c "
import sqlite3, sys
db = sqlite3.connect('file:$1/prefs.sqlite3?mode=ro', uri=True)
print(*db.execute(\"SELECT typeof(value), value FROM prefs WHERE key = ?\", ('$2',)).fetchone())"
}
ok "types: the best is written back as text" "[ \"\$(typeof '$d' BestScoreWorld1)\" = 'text 99999999' ]"
ok "types: the crystals are written back as an integer, none lost" \
  "typeof '$d' Crystal | awk '{ exit !(\$1 == \"integer\" && \$2 >= 777) }'"
ok "types: the files are sound" "[ \"\$(py sound '$d')\" = 'ok ok' ]"

echo "== what two sessions in a row could not save"
# The settings file cannot be opened by the player's user (as root, the sessions run as nobody):
# each session plays on the backup's copy and keeps its changes aside; the second (a shorter run,
# a lower score) must start from what the first kept, and never lower it.
d="$(fresh pending-two)"
f="$d/prefs.sqlite3"
py sql "$f" "UPDATE prefs SET value = '1' WHERE key = 'BestScoreWorld1'"
py sql "$d/prefs.backup.sqlite3" "UPDATE prefs SET value = '1' WHERE key = 'BestScoreWorld1'"
if [ "$(id -u)" -eq 0 ]; then
  chmod 711 "$TMP"
  chown -R 65534:65534 "$d"
  RUNAS=(setpriv --reuid=65534 --regid=65534 --clear-groups)
fi
chmod 000 "$f"
game "$d" 3000 13
first="$score"
ok "pending-two: the first session ends normally and keeps its changes aside" \
  "[ $code -eq 0 ] && grep -q 'for the next start' '$err'"
game "$d" 300 7
second="$score"
ok "pending-two: the second session ends normally" "[ $code -eq 0 ]"
RUNAS=()
chmod 644 "$f"
game "$d" 60
want="$(python3 -c "print(max(float('$first'), float('$second')))")"
ok "pending-two: the next start saves what was kept" "grep -q 'left from the last session' '$err'"
ok "pending-two: the best of both sessions is kept ($want)" "ge \"\$(py best '$d' $SCENE)\" '$want'"
ok "pending-two: the files are sound" "[ \"\$(py sound '$d')\" = 'ok ok' ]"

echo "== a full disk"
if [ "$(id -u)" -eq 0 ] && mkdir -p "$TMP/disk" && mount -t tmpfs -o size=2m tmpfs "$TMP/disk" 2> /dev/null; then
  MOUNTS+=("$TMP/disk")
  d="$TMP/disk/data"
  game "$d" 900 3
  ok "full: the setup run works" "[ $code -eq 0 ]"
  before="$(py best "$d" "$SCENE")"
  # The records of runs are kept off the small disk: the space left is the settings' alone (a
  # record of a long run would otherwise take it all before the settings are first saved). A
  # folder mounted there, not a link: the game replaces a link at replays/ with a folder of its own.
  rm -rf "$d/replays"
  mkdir -p "$TMP/replays" "$d/replays"
  mount --bind "$TMP/replays" "$d/replays" && MOUNTS=("$d/replays" "${MOUNTS[@]}")
  # Fill the disk, leaving 48 KiB: less than the -wal takes between two of SQLite's checkpoints.
  dd if=/dev/zero of="$TMP/disk/filler" bs=4k 2> /dev/null
  truncate -s -48K "$TMP/disk/filler"
  game "$d" 3000 21
  want="$(python3 -c "print(max(float('$before'), float('$score')))")"
  ok "nearly full in play: the run ends normally" "[ $code -eq 0 ]"
  ok "nearly full in play: the best score includes the run ($want)" "ge \"\$(py best '$d' $SCENE)\" '$want'"
  # Then not a byte left for a moment in the middle of a run, and the space back.
  "$GAME" --headless --scene "$SCENE" --autoplay --seed 23 --frames 36000 --report --data-dir "$d" \
    > "$TMP/out" 2> "$TMP/err" &
  pid=$!
  sleep 0.2
  dd if=/dev/zero of="$TMP/disk/filler2" bs=1k 2> /dev/null
  sleep 0.3
  rm -f "$TMP/disk/filler2"
  wait "$pid"
  code=$?
  score="$(sed -nE 's/.*"score":([0-9.]+).*/\1/p' "$TMP/out" | tail -1)"
  want="$(python3 -c "print(max(float('$want'), float('${score:-0}')))")"
  ok "full in play: the run ends normally" "[ $code -eq 0 ]"
  ok "full in play: if saving stopped, the log says it came back" \
    "! grep -q 'could not save settings' '$TMP/err' || grep -q 'being saved again' '$TMP/err'"
  ok "full in play: the best score includes the run ($want)" "ge \"\$(py best '$d' $SCENE)\" '$want'"
  ok "full in play: the files are sound" "[ \"\$(py sound '$d')\" = 'ok ok' ]"
  # Not a byte left at start, on a folder the game has never seen and on a known one.
  dd if=/dev/zero of="$TMP/disk/filler2" bs=1k 2> /dev/null
  game "$TMP/disk/new" 300
  ok "full at start, new folder: the game starts (exit 0)" "[ $code -eq 0 ]"
  ok "full at start, new folder: the log says it plays in memory" "grep -q 'in-memory copy' '$err'"
  game "$d" 300
  ok "full at start, known folder: the game starts (exit 0)" "[ $code -eq 0 ]"
  ok "full at start, known folder: the log names what could not be saved" "grep -q 'could not save' '$err'"
  rm -f "$TMP/disk/filler" "$TMP/disk/filler2"
  ok "full at start, known folder: the best score is kept" "ge \"\$(py best '$d' $SCENE)\" '$want'"
  ok "full at start, known folder: the files are sound" "[ \"\$(py sound '$d')\" = 'ok ok' ]"
else
  echo "skipped: a full disk needs root to mount a small tmpfs (the unit tests cover it with a VFS)"
fi

echo "== records, reports and traces: links, FIFOs, a record cut after its start, odd XDG folders"
# A bound on the game's time that a hang cannot ignore (a game stuck at exit ignores SIGTERM):
# a hang shows as status 137. bgame is game with that bound.
bounded() { timeout -s KILL 60 "$@"; }
bgame() {
  bounded "$GAME" --headless --scene "$SCENE" --autoplay --seed "${3:-7}" --frames "$2" --report \
    --data-dir "$1" > "$TMP/out" 2> "$TMP/err"
  code=$?
  score="$(sed -nE 's/.*"score":([0-9.]+).*/\1/p' "$TMP/out" | tail -1)"
  score="${score:-0}"
}
outside="$TMP/outside"
mkdir -p "$outside/replays"
echo "the player's own file" > "$outside/file"
# A folder with an earned achievement not reported yet: the next start reports it.
d="$TMP/links"
game "$d" 600
py sql "$d/prefs.sqlite3" "INSERT OR REPLACE INTO prefs(key, value) VALUES ('AchievementBrokenPlatformJumps', 1)"
rm -rf "$d/replays" "$d/game-service.jsonl"
ln -s "$outside/replays" "$d/replays"
ln -s "$outside/file" "$d/game-service.jsonl"
bgame "$d" 600
ok "links: the game plays (exit 0)" "[ $code -eq 0 ]"
ok "links: nothing is written where replays/ pointed" "[ -z \"\$(ls -A '$outside/replays')\" ]"
ok "links: replays/ is a folder of the game's own, with its records" \
  "[ ! -L '$d/replays' ] && [ -d '$d/replays' ] && [ -f '$d/replays/$SCENE.latest.orvrec' ]"
ok "links: the file game-service.jsonl pointed at is untouched" "[ \"\$(cat '$outside/file')\" = \"the player's own file\" ]"
ok "links: game-service.jsonl is a file of its own, with the report" \
  "[ ! -L '$d/game-service.jsonl' ] && grep -q BrokenPlatformJumps '$d/game-service.jsonl'"
# A link at a record itself, and a dangling one at the best.
ln -sf "$outside/file" "$d/replays/$SCENE.latest.orvrec"
ln -sf "$outside/created" "$d/replays/$SCENE.best.orvrec"
bgame "$d" 600
ok "links at records: the game plays (exit 0)" "[ $code -eq 0 ]"
ok "links at records: what they pointed at is untouched, nothing made outside" \
  "[ \"\$(cat '$outside/file')\" = \"the player's own file\" ] && [ ! -e '$outside/created' ]"
ok "links at records: the latest run is a record of its own" \
  "[ ! -L '$d/replays/$SCENE.latest.orvrec' ] && [ -s '$d/replays/$SCENE.latest.orvrec' ]"

# FIFOs: nothing waits on them, and the final save happens.
d="$TMP/fifos"
game "$d" 600
want="$(py best "$d" $SCENE)"
rm -f "$d/replays/$SCENE.latest.orvrec"
mkfifo "$d/replays/$SCENE.latest.orvrec"
bgame "$d" 900 11
want="$(python3 -c "print(max(float('$want'), float('$score')))")"
ok "FIFO at a record: the game ends (exit 0, not a hang)" "[ $code -eq 0 ]"
ok "FIFO at a record: the best score is saved ($want)" "ge \"\$(py best '$d' $SCENE)\" '$want'"
ok "FIFO at a record: it is replaced by the run's record" "[ -f '$d/replays/$SCENE.latest.orvrec' ]"
mkfifo "$TMP/fifo"
bounded "$GAME" --headless --scene $SCENE --autoplay --frames 60 --record "$TMP/fifo" --data-dir "$d" > /dev/null 2> "$TMP/err"
code=$?
ok "--record FIFO: refused at once (exit 2)" "[ $code -eq 2 ] && grep -q 'FIFO' '$TMP/err'"
ORVANTA_STEER_TRACE="$TMP/fifo" bounded "$GAME" --headless --scene $SCENE --autoplay --frames 60 --data-dir "$d" \
  > /dev/null 2> "$TMP/err"
code=$?
ok "ORVANTA_STEER_TRACE=FIFO: the game runs and ends (exit 0), saying so" "[ $code -eq 0 ] && grep -q 'FIFO' '$TMP/err'"

# A record cut after its start block: nothing to play (cut from a plain run's record).
game "$TMP/plain" 120
timeout 10 python3 -c '
import struct, sys
data = open(sys.argv[1], "rb").read()
length = struct.unpack_from("<I", data, 9)[0]
open(sys.argv[2], "wb").write(data[:8 + 9 + length])
' "$TMP/plain/replays/$SCENE.latest.orvrec" "$TMP/cut.orvrec"
bounded "$GAME" --headless --replay "$TMP/cut.orvrec" > /dev/null 2> "$TMP/err"
code=$?
ok "--replay of a record cut after its start: refused (exit 2)" "[ $code -eq 2 ] && grep -q 'no frames' '$TMP/err'"
cp "$TMP/cut.orvrec" "$d/replays/$SCENE.best.orvrec"
bgame "$d" 300
ok "a cut record as the world's best: the game plays (exit 0)" "[ $code -eq 0 ]"

# A playback killed half way leaves nothing in the temporary folder.
mkdir -p "$TMP/tmpdir"
game "$TMP/long" 6000 3
TMPDIR="$TMP/tmpdir" "$GAME" --headless --replay "$TMP/long/replays/$SCENE.latest.orvrec" > /dev/null 2>&1 &
pid=$!
sleep 0.5
kill -9 $pid 2> /dev/null
wait $pid 2> /dev/null
TMPDIR="$TMP/tmpdir" bounded "$GAME" --headless --replay "$TMP/long/replays/$SCENE.latest.orvrec" > /dev/null 2>&1
code=$?
ok "--replay: plays to its end (exit 0)" "[ $code -eq 0 ]"
ok "--replay, once killed and once whole: nothing left in TMPDIR" "[ -z \"\$(ls -A '$TMP/tmpdir')\" ]"

# XDG_DATA_HOME and XDG_CACHE_HOME empty or relative: ignored, ~/.local/share is used.
game_path="$(cd "$(dirname "$GAME")" && pwd)/$(basename "$GAME")"
# An empty XDG_DATA_HOME taken as it is makes "/Orvanta/Orvanta" (as root): looked for, and removed
# when this made it.
root_folder_before=0
[ -e /Orvanta ] && root_folder_before=1
for value in "" "relative/share"; do
  home="$TMP/home${value:+-relative}"
  mkdir -p "$home" "$TMP/cwd"
  (cd "$TMP/cwd" && HOME="$home" XDG_DATA_HOME="$value" XDG_CACHE_HOME="$value" \
    bounded "$game_path" --headless --scene $SCENE --autoplay --frames 120 > /dev/null 2> "$TMP/err")
  code=$?
  ok "XDG_DATA_HOME='$value': the game plays (exit 0)" "[ $code -eq 0 ]"
  ok "XDG_DATA_HOME='$value': the settings are in ~/.local/share/Orvanta/Orvanta" \
    "[ -f '$home/.local/share/Orvanta/Orvanta/prefs.sqlite3' ]"
  ok "XDG_DATA_HOME='$value': nothing is made in the working folder" "[ -z \"\$(ls -A '$TMP/cwd')\" ]"
  rm -rf "$TMP/cwd"
done
if [ $root_folder_before -eq 0 ]; then
  ok "XDG_DATA_HOME empty: nothing is made at /Orvanta" "[ ! -e /Orvanta ]"
  rm -rf /Orvanta
fi

echo "checks: $checks, failures: $failures"
[ "$failures" -eq 0 ]
