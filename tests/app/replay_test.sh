#!/usr/bin/env bash
# Records on the command line: the bot's run recorded with --autoplay --record plays back with
# --replay to the same report (one made in a window too, on its real-time steps, watched in a window
# or headless); the data folder keeps each world's latest and best run; a record
# cut short plays what it has; a record that is empty, huge, not a record, damaged or of another
# version is refused with one line and status 2, and nothing is written. Usage: replay_test.sh ORVANTA
set -u
GAME="$1"
TMP="$(mktemp -d)"
trap 'rm -rf "$TMP"' EXIT
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
fail=0
check() { if ! eval "$2"; then echo "FAIL: $1"; fail=1; else echo "ok: $1"; fi; }
# The figures a run is judged by (the count of objects differs: the replay's marker is on screen).
figures() { grep -oE '"(frames|gameSeconds|score|platforms|deaths|continues|scenesLoaded)":(\[[^]]*\]|[^,}]*)' | tr '\n' ' '; }

"$GAME" --headless --scene World1 --autoplay --seed 5 --frames 1800 --report --data-dir "$TMP/d" \
  --record "$TMP/run.orvrec" > "$TMP/rec.json" 2> /dev/null
check "the bot's run is recorded" "[ -s '$TMP/run.orvrec' ]"
check "the world's latest and best runs are kept" \
  "[ -s '$TMP/d/replays/World1.latest.orvrec' ] && cmp -s '$TMP/d/replays/World1.latest.orvrec' '$TMP/d/replays/World1.best.orvrec'"
"$GAME" --headless --replay "$TMP/run.orvrec" --report --data-dir "$TMP/untouched" > "$TMP/play.json" 2> /dev/null
check "the record plays back to the same report" "[ -n \"\$(figures < '$TMP/rec.json')\" ] && [ \"\$(figures < '$TMP/rec.json')\" = \"\$(figures < '$TMP/play.json')\" ]"
check "playing back writes nothing to the data folder" "[ ! -e '$TMP/untouched' ]"
"$GAME" --headless --replay "$TMP/d/replays/World1.best.orvrec" --report > "$TMP/best.json" 2> /dev/null
check "the kept best run plays back to the same report" "[ \"\$(figures < '$TMP/rec.json')\" = \"\$(figures < '$TMP/best.json')\" ]"

# In a window each frame's step is the real time it took: the record keeps them, and a window or a
# headless run watching it plays those steps, not its own.
"$GAME" --scene World1 --autoplay --seed 2 --frames 150 --report --data-dir "$TMP/w" \
  --record "$TMP/window.orvrec" > "$TMP/window.json" 2> /dev/null
"$GAME" --replay "$TMP/window.orvrec" --report > "$TMP/window-watched.json" 2> /dev/null
"$GAME" --headless --replay "$TMP/window.orvrec" --report > "$TMP/window-headless.json" 2> /dev/null
check "a run in a window watched in a window is the same run" \
  "[ -n \"\$(figures < '$TMP/window.json')\" ] && [ \"\$(figures < '$TMP/window.json')\" = \"\$(figures < '$TMP/window-watched.json')\" ]"
check "a run in a window watched headless is the same run" \
  "[ \"\$(figures < '$TMP/window.json')\" = \"\$(figures < '$TMP/window-headless.json')\" ]"

# Cut short (the game killed while it wrote): what was kept plays, and the playback stops there.
size=$(stat -c %s "$TMP/run.orvrec")
head -c $((size / 2)) "$TMP/run.orvrec" > "$TMP/cut.orvrec"
"$GAME" --headless --replay "$TMP/cut.orvrec" --report > "$TMP/cut.json" 2> /dev/null
code=$?
frames=$(grep -oE '"frames":[0-9]+' "$TMP/cut.json" | cut -d: -f2)
check "a record cut short plays what it keeps" "[ $code -eq 0 ] && [ \"\${frames:-0}\" -gt 300 ] && [ \"\${frames:-0}\" -lt 1800 ]"

: > "$TMP/empty.orvrec"
printf 'not a record at all' > "$TMP/text.orvrec"
cp "$TMP/run.orvrec" "$TMP/damaged.orvrec"
printf '\377' | dd of="$TMP/damaged.orvrec" bs=1 seek=$((size / 3)) conv=notrunc 2> /dev/null
truncate -s 60M "$TMP/huge.orvrec"
cases="empty.orvrec|is empty
text.orvrec|is not a run record
damaged.orvrec|is damaged
huge.orvrec|is larger than 50 MB
missing.orvrec|cannot be read"
# Another version's record: the same run with the build in its start changed (and its check mended).
if command -v python3 > /dev/null; then
  python3 - "$TMP/run.orvrec" "$TMP/other.orvrec" << 'PY'
import struct, sys, zlib
data = bytearray(open(sys.argv[1], "rb").read())
length = struct.unpack_from("<I", data, 9)[0]
start = data[8:8 + 5 + length]
n = start[7]  # the build's length, after the kind, the length and the format
start[8:8 + n] = b"9" * n
data[8:8 + 5 + length] = start
struct.pack_into("<I", data, 8 + 5 + length, zlib.crc32(bytes(start)))
open(sys.argv[2], "wb").write(data)
PY
  cases="$cases
other.orvrec|was recorded by orvanta 9"
fi
while IFS='|' read -r file says; do
  "$GAME" --headless --replay "$TMP/$file" --report --data-dir "$TMP/none" > "$TMP/out" 2> "$TMP/err"
  code=$?
  check "$file exits 2" "[ $code -eq 2 ]"
  check "$file prints one line saying: $says" "[ \$(wc -l < '$TMP/err') -eq 1 ] && grep -qF -- '$says' '$TMP/err'"
  check "$file runs nothing and writes nothing" "[ ! -s '$TMP/out' ] && [ ! -e '$TMP/none' ]"
done <<< "$cases"
"$GAME" --headless --replay "$TMP/run.orvrec" --autoplay > /dev/null 2> "$TMP/err"
check "the bot cannot steer a record" "[ $? -eq 2 ] && grep -qF 'leave out --autoplay' '$TMP/err'"
"$GAME" --headless --frames 1 --record "$TMP/nofolder/r.orvrec" --data-dir "$TMP/e" > /dev/null 2> "$TMP/err"
check "a record that cannot be written is refused before the run" "[ $? -eq 2 ] && grep -qF 'cannot write the record' '$TMP/err'"
exit $fail
