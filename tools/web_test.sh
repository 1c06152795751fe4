#!/usr/bin/env bash
# The browser build plays the same game as the native one: the game linked for node from the same
# objects as the page (build/web/node/orvanta.js, made by tools/web.sh) must print the same --report
# as the native build for the same seeds and frames.
#
#   bash tools/web_test.sh [NATIVE-BINARY]
# NATIVE-BINARY defaults to build/release/src/app/orvanta (built with the release preset if missing).
# Runs tools/web.sh first unless ORVANTA_WEB_BUILT=1 says the web build is up to date.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
cd "$ROOT"
SEEDS=(1 2 3 5 9)
FRAMES=7200

if [ "${ORVANTA_WEB_BUILT:-0}" != 1 ]; then bash tools/web.sh; fi
NODE_GAME="$ROOT/build/web/node/orvanta.js"
NATIVE="${1:-$ROOT/build/release/src/app/orvanta}"
if [ ! -x "$NATIVE" ]; then
  cmake --preset release >/dev/null
  cmake --build --preset release -j"${JOBS:-4}" --target orvanta
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failed=0
for seed in "${SEEDS[@]}"; do
  args=(--headless --scene World1 --autoplay --seed "$seed" --frames "$FRAMES" --report)
  SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$NATIVE" "${args[@]}" --data-dir "$work/native-$seed" \
    > "$work/native-$seed.json" 2> "$work/native-$seed.log"
  start=$(date +%s%N)
  # Node 20's fetch cannot read a file path; the runtime falls back to reading the file itself.
  ORVANTA_ASSETS="$ROOT/assets" node --no-experimental-fetch "$NODE_GAME" "${args[@]}" --data-dir "$work/node-$seed" \
    > "$work/node-$seed.json" 2> "$work/node-$seed.log" || { echo "seed $seed: the node build failed:"; tail -5 "$work/node-$seed.log"; failed=1; continue; }
  took_ms=$(( ($(date +%s%N) - start) / 1000000 ))
  if [ ! -s "$work/native-$seed.json" ]; then
    echo "seed $seed: the native build printed no report"; tail -5 "$work/native-$seed.log"; failed=1
  elif cmp -s "$work/native-$seed.json" "$work/node-$seed.json"; then
    printf 'seed %s: same report (node %d ms): %s\n' "$seed" "$took_ms" "$(cut -c1-100 "$work/node-$seed.json")"
  else
    echo "seed $seed: the reports differ"
    diff <(tr ',' '\n' < "$work/native-$seed.json") <(tr ',' '\n' < "$work/node-$seed.json") | head -20
    failed=1
  fi
done
if [ "$failed" != 0 ]; then echo "web_test: FAILED"; exit 1; fi
echo "web_test: the node build's reports match the native build's for seeds ${SEEDS[*]} over $FRAMES frames"
