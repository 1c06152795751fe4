#!/usr/bin/env bash
# The pictures of the game that README and the AppStream metainfo show, made by the game itself:
# seeded headless runs (the software renderer, so every machine draws the same frames) that end
# on a screenshot, each in a data folder of its own with the stored settings it needs, then made
# small (256 colours). Rerun it after a change to the look of the game and commit the PNGs.
# Usage: tools/screenshots.sh [OUTPUT_FOLDER] (default dist/screenshots; builds the release
# preset's game when it is missing)
set -euo pipefail
cd "$(dirname "$0")/.."
OUT="${1:-dist/screenshots}"
GAME=build/release/src/app/orvanta
PREFS=build/release/tests/app/orv_prefs_set
if [ ! -x "$GAME" ] || [ ! -x "$PREFS" ]; then
  cmake --preset release -DORVANTA_TESTS=ON > /dev/null  # orv_prefs_set is built with the tests
  cmake --build --preset release -j4 --target orvanta orv_prefs_set > /dev/null
fi
command -v convert > /dev/null || { echo "screenshots.sh: ImageMagick's convert is needed (apt-get install imagemagick)" >&2; exit 2; }
export SDL_VIDEODRIVER=dummy
unset SDL_AUDIODRIVER
TMP="$(mktemp -d)"
trap 'rm -rf "$TMP"' EXIT
mkdir -p "$OUT"

# shot NAME "KEY TYPE VALUE;..." ARGS...: a fresh data folder with those settings (a returning
# English player who has heard the first radio message), then the game with ARGS.
shot() {
  local name="$1" settings="$2"
  shift 2
  local dir="$TMP/$name"
  mkdir -p "$dir"
  "$PREFS" "$dir" StartInfo int 1
  "$PREFS" "$dir" LangId int 0
  local entry
  IFS=';' read -ra entries <<< "$settings"
  for entry in "${entries[@]}"; do
    [ -n "$entry" ] || continue
    # shellcheck disable=SC2086
    "$PREFS" "$dir" $entry
  done
  "$GAME" --headless --data-dir "$dir" --screenshot "$TMP/$name.png" "$@" > /dev/null 2> "$TMP/$name.err" ||
    { cat "$TMP/$name.err" >&2; echo "screenshots.sh: the game failed on $name" >&2; exit 1; }
  convert "$TMP/$name.png" -strip -dither None -colors 256 "PNG8:$OUT/$name.png"
  echo "$OUT/$name.png: $(stat -c %s "$OUT/$name.png") bytes"
}

# Three worlds done: their photos are in the album and their best scores on the cards.
PLAYED="TutorialWorld int 1;World1 int 1;World2 int 1;BestScoreWorld1 string 12840;BestScoreWorld2 string 9315"
PLAYED="$PLAYED;ResetWorldName string World2;LastScoreWorld2 string 7420;Crystal int 35"

shot menu "$PLAYED" --scene MainMenu --frames 150
shot world1 "" --scene World1 --autoplay --seed 4 --frames 1500
shot world7 "" --scene World7 --autoplay --seed 7 --frames 1500
shot album "$PLAYED" --scene MainMenu --frames 500 --press AlbumButton --press NextButton --press NextButton
shot end-of-run "BestScoreEndOfRunPreview string 150" --scene EndOfRunPreview --autoplay --ads=nofill --seed 2 \
  --frames 600
