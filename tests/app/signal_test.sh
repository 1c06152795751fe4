#!/usr/bin/env bash
# Asked to end by SIGTERM or SIGINT, the game finishes its frame and quits as from its menu: exit 0,
# the report printed, and the stored settings saved up to the last frame (the stored last score is
# the score the report gives). Headless and in a window (on SDL's dummy video driver).
# Usage: signal_test.sh ORVANTA ORV_PREFS_GET
set -u
GAME="$1"
PREFS="$2"
TMP="$(mktemp -d)"
trap 'rm -rf "$TMP"' EXIT
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
fail=0
check() { if ! eval "$2"; then echo "FAIL: $1"; fail=1; else echo "ok: $1"; fi; }

# CPU seconds process $1 has used (it must have been playing a while for a score to be stored).
cpu() { awk -v hz="$(getconf CLK_TCK)" '{ print ($14 + $15) / hz }' "/proc/$1/stat" 2> /dev/null || echo 0; }

for mode in headless window; do
  for sig in TERM INT; do
    name="$mode SIG$sig"
    dir="$TMP/$mode-$sig"
    flags=()
    [ "$mode" = headless ] && flags=(--headless)
    "$GAME" "${flags[@]}" --scene World1 --autoplay --seed 5 --report --data-dir "$dir" > "$dir.out" 2> "$dir.err" &
    pid=$!
    # Until it has played for a second of CPU time (or 20 s have gone by, on a loaded machine).
    for _ in $(seq 200); do
      awk -v c="$(cpu $pid)" 'BEGIN { exit !(c >= 1) }' && break
      sleep 0.1
    done
    kill -"$sig" "$pid"
    # A game that ignores the signal is ended after 20 s, and fails.
    (sleep 20; kill -KILL "$pid") > /dev/null 2>&1 &
    watchdog=$!
    wait "$pid"
    code=$?
    kill "$watchdog" 2> /dev/null
    wait "$watchdog" 2> /dev/null
    check "$name: exits 0" "[ $code -eq 0 ]"
    score="$(sed -nE 's/.*"score":([0-9.]+).*/\1/p' "$dir.out")"
    check "$name: prints the report" "[ -n '$score' ]"
    check "$name: had scored before the signal" "[ -n '$score' ] && [ '$score' != 0 ]"
    # The report's score is the last world's that scored: a fast bot may have gone through a portal
    # by then, and a world just loaded has stored no score yet.
    world=World1 stored=""
    for w in $(sed -nE 's/.*"scenesLoaded":\[([^]]*)\].*/\1/p' "$dir.out" | tr ',' '\n' | tr -d '"' |
      grep -E '^(Tutorial)?World[0-9]*$' | tac); do
      stored="$("$PREFS" "$dir" "LastScore$w")"
      if [ -n "$stored" ]; then world="$w"; break; fi
    done
    check "$name: the stored last score is the report's ($world: $stored, $score)" "[ '$stored' = '$score' ]"
  done
done
exit $fail
