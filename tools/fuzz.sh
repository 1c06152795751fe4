#!/usr/bin/env bash
# Builds the libFuzzer targets (the fuzz preset: clang, AddressSanitizer and UndefinedBehaviorSanitizer)
# and runs each for N seconds (default 20), one after the other:
#   orv_fuzz_split_line  the localization table's line splitter
#   orv_fuzz_table       the whole localization table, loaded and looked up
#   orv_fuzz_store       the stored settings opened on an arbitrary prefs.sqlite3
#   orv_fuzz_record      the reader of records of runs, on arbitrary bytes
#   orv_fuzz_request     the online service's request bodies (saves, runs, names)
#   orv_fuzz_verify      a submitted record on the service's verification path, played headless
# Each starts from its seeds (tests/fuzz/seeds/, and the game's own table for the table) and keeps
# what it finds in build/fuzz/corpus/<target>. A crash stops the script with status 1 and leaves
# its input in build/fuzz/crashes/. Usage: tools/fuzz.sh [seconds] [target...]
set -euo pipefail
cd "$(dirname "$0")/.."
SECONDS_EACH="${1:-20}"
shift || true
TARGETS=("$@")
[ ${#TARGETS[@]} -eq 0 ] && TARGETS=(split_line table store record request verify)

ORVANTA_WITH_FUZZ=1 bash tools/deps.sh
OUT=build/fuzz
mkdir -p "$OUT/crashes"
# The build says nothing unless it fails (clang warns about code gcc is quiet on).
{ cmake --preset fuzz && cmake --build --preset fuzz -j"$(($(nproc) < 4 ? $(nproc) : 4))" \
    --target "${TARGETS[@]/#/orv_fuzz_}"; } > "$OUT/build.log" 2>&1 || { tail -n 40 "$OUT/build.log"; exit 1; }
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}" UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1}"
status=0
for t in "${TARGETS[@]}"; do
  corpus="$OUT/corpus/$t"
  mkdir -p "$corpus"
  cp -n tests/fuzz/seeds/"$t"/* "$corpus"/ 2> /dev/null || true
  [ "$t" = verify ] && cp -n tests/fuzz/seeds/record/* "$corpus"/ 2> /dev/null
  [ "$t" = table ] && cp -n assets/Localization.csv "$corpus"/game-table.csv
  # The store's seed is a whole database of two pages; a table a few kilobytes.
  max_len=4096
  [ "$t" = store ] && max_len=16384
  [ "$t" = table ] && max_len=4096  # the game's table is cut to its first rows
  log="$OUT/$t.log"
  if "$OUT/tests/fuzz/orv_fuzz_$t" -max_total_time="$SECONDS_EACH" -max_len="$max_len" -print_final_stats=1 \
      -artifact_prefix="$OUT/crashes/$t-" "$corpus" > "$log" 2>&1; then
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    echo "$t: clean, $runs executions in ${SECONDS_EACH} s"
  else
    echo "$t: FAILED (log: $log)"
    grep -E "^(==[0-9]+==ERROR|SUMMARY)|runtime error" "$log" | head -5 || true
    status=1
  fi
done
exit $status
