#!/usr/bin/env bash
# The executable's command line: errors exit 2 with one line; a headless bot run reports and
# takes a screenshot; a run is the same run twice with the same seed. Usage: cli_test.sh ORVANTA
set -u
GAME="$1"
TMP="$(mktemp -d)"
trap 'rm -rf "$TMP"' EXIT
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
fail=0
check() { if ! eval "$2"; then echo "FAIL: $1"; fail=1; else echo "ok: $1"; fi; }

touch "$TMP/file"
mkdir "$TMP/folder"
# Each refused command line: its arguments (split at spaces), then a part of the one line it must
# print. A refused run stops before any frame, before even its data folder is made, and reports
# nothing (the frames asked for are few, so that a run that is not refused ends, and fails, soon).
while IFS='|' read -r args says; do
  rm -rf "$TMP/d"
  # shellcheck disable=SC2086
  timeout 60 "$GAME" --frames 1 --report --data-dir "$TMP/d" $args > "$TMP/out" 2> "$TMP/err"
  code=$?
  check "'$args' exits 2" "[ $code -eq 2 ]"
  check "'$args' prints one line" "[ \$(wc -l < '$TMP/err') -eq 1 ]"
  check "'$args' says: $says" "grep -qF -- '$says' '$TMP/err'"
  check "'$args' runs no frame" "[ ! -s '$TMP/out' ] && [ ! -e '$TMP/d' ]"
done << TABLE
--bogus|unknown option "--bogus"
--frames abc|--frames takes a whole number of frames, not "abc"
--frames|--frames needs a number of frames
--press|--press needs the name of a button
--ads=sometimes|--ads takes fill, nofill or slow, not "sometimes"
--game-service=maybe|--game-service takes ok, fail or slow, not "maybe"
--server|--server needs an address
--server http://play.example.org|--server: plain http:// is only for a server on this machine; use https://
--server ftp://127.0.0.1|--server: the address must start with https://
--headless=yes|--headless takes no value, not "yes"
--help=1|--help takes no value, not "1"
--report=no|--report takes no value, not "no"
--autoplay=|--autoplay takes no value, not ""
--version=2|--version takes no value, not "2"
--headless --frames 600 --screenshot $TMP/none/shot.png|cannot write the screenshot "$TMP/none/shot.png": no folder "$TMP/none"
--headless --frames 600 --screenshot $TMP/folder|cannot write the screenshot "$TMP/folder": it is a folder
TABLE
# The scene is known only once the data folder is open, so it is checked apart from the table.
"$GAME" --scene World9 --headless --report --data-dir "$TMP/d" > "$TMP/out" 2> "$TMP/err"
check "an unknown scene exits 2 with one line" "[ $? -eq 2 ] && [ \$(wc -l < '$TMP/err') -eq 1 ] && [ ! -s '$TMP/out' ]"
check "a refused screenshot leaves nothing behind" "[ ! -e '$TMP/none' ] && [ -z \"\$(ls -A '$TMP/folder')\" ]"
"$GAME" --headless --frames 1 --screenshot "$TMP/folder/x.png" --data-dir "$TMP/e" 2> /dev/null
check "a writable screenshot is written" "[ $? -eq 0 ] && [ -s '$TMP/folder/x.png' ]"
# A data folder that is a file, or that has a file where one of its folders should be.
for dir in "$TMP/file" "$TMP/file/sub"; do
  "$GAME" --headless --frames 1 --data-dir "$dir" > /dev/null 2> "$TMP/err"
  code=$?
  check "data folder '$dir' exits 2 with one line" "[ $code -eq 2 ] && [ \$(wc -l < '$TMP/err') -eq 1 ]"
  check "data folder '$dir' says a file stands in the way" "grep -qE 'it is a file|\"$TMP/file\" is a file' '$TMP/err'"
done
# Start-up: a headless run that writes no picture and opens no audio device loads neither the
# picture nor the sound library (their decoders make up much of a short run's time); one that
# writes a screenshot does load the picture library, which shows the check sees loads at all.
late_libs() {
  env -u SDL_AUDIODRIVER LD_DEBUG=libs "$GAME" --headless --scene World1 --autoplay --frames 60 "$@" 2>&1 |
    grep -oE 'calling init: [^ ]*lib(SDL2_image|SDL2_mixer)[^ ]*' | sed 's|.*/||' | sort -u | tr '\n' ' '
}
loaded="$(late_libs --data-dir "$TMP/libs")"
check "a headless run loads neither SDL_image nor SDL_mixer${loaded:+ (it loaded: $loaded)}" "[ -z '$loaded' ]"
loaded="$(late_libs --data-dir "$TMP/libs" --screenshot "$TMP/libs.png")"
check "a headless run with a screenshot loads SDL_image alone ($loaded)" "[ '$loaded' = 'libSDL2_image-2.0.so.0 ' ]"
check "--version prints the version" "'$GAME' --version | grep -q '^orvanta [0-9]'"
check "--help prints the usage" "'$GAME' --help | grep -q -- '--autoplay'"

run() { "$GAME" --headless --scene World1 --autoplay --seed 7 --frames 900 --report --data-dir "$1" "${@:2}" 2> /dev/null | tail -1; }
first="$(run "$TMP/a" --screenshot "$TMP/shot.png")"
second="$(run "$TMP/b")"
check "the report is one JSON line with every field" \
  "echo '$first' | grep -Eq '^\{\"scene\":\"World1\",\"frames\":900,\"gameSeconds\":[0-9.]+,\"score\":[0-9.]+,\"platforms\":[0-9]+,\"deaths\":[0-9]+,\"continues\":[0-9]+,\"livePlatforms\":[0-9]+,\"livePlatformsMin\":[0-9]+,\"livePlatformsMax\":[0-9]+,\"objects\":[0-9]+,\"crystals\":[0-9]+,\"unlocked\":[0-9]+,\"scenesLoaded\":\[\"World1\"\]\}$'"
check "the same seed gives the same run" "[ '$first' = '$second' ]"
check "the bot climbs" "[ \$(echo '$first' | sed -E 's/.*\"platforms\":([0-9]+).*/\1/') -gt 100 ]"
check "the screenshot is a 540x960 PNG" "[ \"\$(head -c 24 '$TMP/shot.png' | od -An -tx1 | tr -d ' \n' | cut -c1-16)\" = 89504e470d0a1a0a ] && [ \"\$(od -An -tu1 -j16 -N8 '$TMP/shot.png' | tr -s ' ')\" = ' 0 0 2 28 0 0 3 192' ]"
check "stored settings live in the data folder" "[ -f '$TMP/a/prefs.sqlite3' ]"
# Without --scene the game starts in the main menu, and the bot presses play there (after it has
# read the first-start message: three pages of at least 3 seconds each).
menu="$("$GAME" --headless --autoplay --seed 7 --frames 1200 --report --data-dir "$TMP/c" 2> /dev/null | tail -1)"
check "the game starts in the menu, and a first play starts the tutorial" "echo '$menu' | grep -q '\"scenesLoaded\":\[\"MainMenu\",\"TutorialWorld\"\]'"
# A second game on a folder in use says so in one line and exits 2, before it writes anything.
"$GAME" --headless --frames 100000000 --data-dir "$TMP/busy" > /dev/null 2>&1 &
first=$!
for _ in $(seq 100); do [ -f "$TMP/busy/prefs.sqlite3" ] && break; sleep 0.05; done
"$GAME" --headless --frames 1 --data-dir "$TMP/busy" > /dev/null 2> "$TMP/err"
code=$?
kill -KILL "$first"; wait "$first" 2> /dev/null
check "a second game on the folder exits 2" "[ $code -eq 2 ]"
check "a second game on the folder prints exactly its line" "[ \"\$(cat '$TMP/err')\" = 'data folder in use by another Orvanta' ]"
# A developer's press: the interlude's button, pressed by name once it is shown, goes on (to the
# menu, as no next world is stored).
pressed="$("$GAME" --headless --scene PhotoWorld --press NextWorldButton --frames 200 --report --data-dir "$TMP/e" 2> /dev/null | tail -1)"
check "--press presses the named button" "echo '$pressed' | grep -q '\"scenesLoaded\":\[\"PhotoWorld\",\"MainMenu\"\]'"
exit $fail
