#!/usr/bin/env bash
# Lays out what the web build's data file holds, as the game finds it: assets/ (its sounds as Ogg
# Vorbis, which the game takes before WAV of the same name: a tenth of the size) and the fonts
# at their system paths, each cut down to the characters of the game's texts.
#
#   stage_data.sh ASSETS-DIR OUT-DIR PYTHON TEXT-FILE...
set -euo pipefail
assets="$1" out="$2" python="$3"
shift 3
here="$(cd "$(dirname "$0")" && pwd)"
rm -rf "$out"
mkdir -p "$out"
cp -r "$assets" "$out/assets"
for wav in "$out"/assets/Sounds/*.wav; do
  [ -e "$wav" ] || continue
  oggenc -Q -q 2 -o "${wav%.wav}.ogg" "$wav"
  rm "$wav"
done
latin=/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
cjk=/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf
mkdir -p "$out$(dirname "$latin")" "$out$(dirname "$cjk")"
# Latin, Greek and Cyrillic whole (a name the player types), with the punctuation and arrows.
"$python" "$here/subset_font.py" "$latin" "$out$latin" --ranges 00A0-024F,0370-03FF,0400-04FF,2000-206F,20A0-20CF,2190-21FF,25A0-25FF "$@"
"$python" "$here/subset_font.py" "$cjk" "$out$cjk" "$@"
# The display font of the HUD's figures, as it is.
display=/usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf
mkdir -p "$out$(dirname "$display")"
cp "$display" "$out$display"
