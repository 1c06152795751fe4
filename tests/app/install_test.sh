#!/usr/bin/env bash
# `cmake --install` gives a game that runs from anywhere: the files a desktop expects are in place
# and valid, the installed game finds its own assets from another working folder and after its
# prefix has moved, ORVANTA_ASSETS overrides them, and the man page documents every option.
# Usage: install_test.sh CMAKE BUILD_DIR BUILT_GAME
set -u
CMAKE="$1"
BUILD="$2"
BUILT="$3"
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
T=$(mktemp -d)
trap 'rm -rf "$T"' EXIT
fail=0
bad() {
  echo "FAIL: $*"
  fail=1
}

"$CMAKE" --install "$BUILD" --prefix "$T/prefix" > "$T/install.log" 2>&1 || {
  cat "$T/install.log"
  bad "cmake --install failed"
  exit 1
}
P="$T/prefix"
ID=example.orvanta.Orvanta
MAN="$P/share/man/man6/orvanta.6.gz"
[ -f "$MAN" ] || MAN="$P/share/man/man6/orvanta.6"
for f in bin/orvanta share/orvanta/assets/Localization.csv share/orvanta/assets/Players/Player.svg \
  share/orvanta/assets/Sounds/Music.wav share/applications/$ID.desktop \
  share/icons/hicolor/scalable/apps/$ID.svg share/icons/hicolor/256x256/apps/$ID.png \
  share/metainfo/$ID.metainfo.xml; do
  [ -f "$P/$f" ] || bad "not installed: $f"
done
[ -x "$P/bin/orvanta" ] || bad "bin/orvanta is not executable"
[ -f "$MAN" ] || bad "no man page under share/man/man6"

# The online service, when built: its program, unit and protocol, and its verifier playing a bot's
# record with the installed assets, from another folder.
if [ "${ORV_SERVER:-0}" = 1 ]; then
  for f in bin/orvanta-server lib/systemd/system/orvanta-server.service share/doc/orvanta/protocol.md; do
    [ -f "$P/$f" ] || bad "not installed: $f"
  done
  "$BUILT" --headless --autoplay --seed 3 --scene World1 --frames 600 --data-dir "$T/rec" > /dev/null 2>&1
  verdict=$(cd / && "$P/bin/orvanta-server" --verify-record "$T/rec/replays/World1.latest.orvrec" 2> /dev/null)
  case "$verdict" in
    '{"score":'*'"frames":600}') ;;
    *) bad "the installed server did not play a record: $verdict" ;;
  esac
fi

# The bitmap icon is a PNG of 256 x 256 pixels with an alpha channel (colour type 6).
PNG="$P/share/icons/hicolor/256x256/apps/$ID.png"
if [ -f "$PNG" ]; then
  header=$(od -An -tx1 -N26 "$PNG" | tr -d ' \n')
  [ "${header:0:16}" = 89504e470d0a1a0a ] || bad "the icon is not a PNG"
  [ "${header:32:16}" = 0000010000000100 ] || bad "the icon is not 256 x 256 (IHDR ${header:32:16})"
  [ "${header:50:2}" = 06 ] || bad "the icon has no alpha channel (colour type ${header:50:2})"
fi

# The desktop entry starts the installed binary and names the installed icon.
DESKTOP="$P/share/applications/$ID.desktop"
grep -qx "Exec=orvanta" "$DESKTOP" || bad "the desktop entry does not run orvanta"
grep -qx "Icon=$ID" "$DESKTOP" || bad "the desktop entry names another icon"
grep -q "<launchable type=\"desktop-id\">$ID.desktop</launchable>" "$P/share/metainfo/$ID.metainfo.xml" ||
  bad "the metainfo does not launch the desktop entry"
# The metainfo shows the game's own screenshots, README shows the same, and each is in the tree.
SRC="$(cd "$(dirname "$0")/../.." && pwd)"
shots=$(grep -o 'screenshots/[a-z0-9-]*\.png' "$P/share/metainfo/$ID.metainfo.xml" | sort -u)
[ "$(wc -w <<< "$shots")" -ge 5 ] || bad "the metainfo shows fewer than five screenshots"
for s in $shots; do
  [ -s "$SRC/dist/$s" ] || bad "no picture dist/$s for the metainfo"
  grep -q "dist/$s" "$SRC/README.md" || bad "README does not show dist/$s"
done
if command -v desktop-file-validate > /dev/null; then
  desktop-file-validate "$DESKTOP" || bad "desktop-file-validate refuses the desktop entry"
fi
if command -v appstreamcli > /dev/null; then
  appstreamcli validate --no-net "$P/share/metainfo/$ID.metainfo.xml" > "$T/as.log" 2>&1 ||
    { cat "$T/as.log"; bad "appstreamcli refuses the metainfo"; }
fi

# The man page reads without a warning and names every option --help lists.
if [ -f "$MAN" ]; then
  page=$(zcat -f "$MAN")
  if command -v groff > /dev/null; then
    warnings=$(printf '%s\n' "$page" | groff -man -ww -z -Tutf8 2>&1)
    [ -z "$warnings" ] || bad "the man page has roff warnings: $warnings"
  fi
  text=$(printf '%s\n' "$page" | sed 's/\\-/-/g')
  for flag in $("$BUILT" --help | grep -o -- '--[a-z-]*' | sort -u); do
    grep -q -- "$flag" <<< "$text" || bad "the man page does not document $flag"
  done
fi

# The installed game, moved whole to another prefix and started from another folder, draws the
# same first frames as the game in the build tree: it found the same assets.
mv "$P" "$T/moved"
G="$T/moved/bin/orvanta"
shot() {  # shot GAME OUT.png [VAR=VALUE...]
  local game="$1" out="$2"
  shift 2
  (cd / && env "$@" "$game" --headless --scene World1 --seed 5 --frames 3 --screenshot "$out" \
    --data-dir "$(mktemp -d -p "$T")" 2> "$out.log")
}
shot "$BUILT" "$T/built.png" || bad "the built game did not run"
shot "$G" "$T/installed.png" || bad "the installed game did not run"
cmp -s "$T/built.png" "$T/installed.png" || bad "the installed game draws another picture than the built one"

# ORVANTA_ASSETS wins over the installed assets (an empty folder draws no sprites), and one that
# names no folder is said in the log.
mkdir "$T/empty"
shot "$G" "$T/empty.png" ORVANTA_ASSETS="$T/empty" || bad "the game did not run with ORVANTA_ASSETS"
[ -f "$T/empty.png" ] && cmp -s "$T/installed.png" "$T/empty.png" && bad "ORVANTA_ASSETS was not used"
shot "$G" "$T/none.png" ORVANTA_ASSETS="$T/nowhere"
grep -q "ORVANTA_ASSETS names no folder" "$T/none.png.log" || bad "no log line for an ORVANTA_ASSETS that is no folder"

# A lone copy of the executable, with no assets beside it and no build tree above, says so.
mkdir -p "$T/lone/bin"
cp "$G" "$T/lone/bin/orvanta"
shot "$T/lone/bin/orvanta" "$T/lone.png"
grep -q "no assets folder for the executable" "$T/lone.png.log" || bad "a game without assets did not say so"

# A bot run from the installed game reports its frames.
report=$(cd / && "$G" --headless --scene World1 --autoplay --seed 3 --frames 600 --report \
  --data-dir "$(mktemp -d -p "$T")" 2> /dev/null | tail -n 1)
grep -q '"frames":600' <<< "$report" || bad "the installed game's report is \"$report\""

[ $fail -eq 0 ] && echo "ok: installed under a prefix, moved, and run from / with its own assets"
exit $fail
