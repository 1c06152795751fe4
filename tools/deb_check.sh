#!/usr/bin/env bash
# Builds the Debian package and shows that it installs and plays on a clean Debian 12: a fresh
# chroot made with debootstrap, the package installed there with apt (which pulls in what the
# package depends on, and nothing of the build), then the game run headless inside it. Its report
# must show a whole bot run, and its last frame must match the same run outside the chroot, so
# that the assets and fonts were all found. Needs root, debootstrap and dpkg-dev.
#
#   bash tools/deb_check.sh [--keep]      # --keep leaves the chroot in place and prints where
#
# The Debian mirror is the one this machine's apt sources use, read when the script runs.
set -euo pipefail
cd "$(dirname "$0")/.."
SRC=$(pwd)
KEEP=0
[ "${1:-}" = --keep ] && KEEP=1
[ "$(id -u)" -eq 0 ] || { echo "deb_check: needs root (debootstrap and chroot)"; exit 2; }
for tool in debootstrap dpkg-shlibdeps cpack; do
  command -v "$tool" > /dev/null || { echo "deb_check: needs $tool (apt-get install debootstrap dpkg-dev cmake)"; exit 2; }
done

now() { date +%s.%N; }
took() { awk -v a="$1" -v b="$(now)" 'BEGIN { printf "%.1f s", b - a }'; }
T0=$(now)

# The first Debian archive of the apt sources that carries bookworm itself (not its updates or
# security suites): one-line "deb URI SUITE ..." entries, or deb822 stanzas of .sources files.
mirror() {
  local f
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$f" ] || continue
    awk '$1 == "deb" { i = 2; if ($2 ~ /^\[/) { while ($i !~ /\]$/) i++; i++ }
           if ($(i + 1) == "bookworm") { print $i; exit } }' "$f"
  done
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    awk 'BEGIN { RS = ""; FS = "\n" }
         { uris = ""; suites = ""; types = ""
           for (k = 1; k <= NF; k++) {
             if ($k ~ /^Types:/) types = " " $k " "
             if ($k ~ /^URIs:/) { uris = $k; sub(/^URIs:[ \t]*/, "", uris) }
             if ($k ~ /^Suites:/) { suites = " " $k " "; sub(/^Suites:/, "", suites) }
           }
           if (types ~ /[ \t]deb[ \t]/ && suites ~ /[ \t]bookworm[ \t]/ && uris != "") { split(uris, u, /[ \t]+/); print u[1]; exit } }' "$f"
  done
}
MIRROR=$(mirror | head -n 1)
[ -n "$MIRROR" ] || { echo "deb_check: no bookworm archive in the apt sources"; exit 2; }

# 1. The package, from a build of the game alone (no tests, no benchmarks).
T=$(now)
BUILD="$SRC/build/deb"
cmake -S "$SRC" -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVANTA_TESTS=OFF -DORVANTA_BENCH=OFF > /dev/null
cmake --build "$BUILD" -j"$(($(nproc) < 4 ? $(nproc) : 4))" > /dev/null
rm -f "$BUILD"/orvanta_*.deb
(cd "$BUILD" && cpack -G DEB > cpack.log 2>&1) || { cat "$BUILD/cpack.log"; echo "FAIL: cpack"; exit 1; }
DEB=$(ls "$BUILD"/orvanta_*.deb)
DEPENDS=$(dpkg-deb -f "$DEB" Depends)
echo "package: $(basename "$DEB"), $(stat -c %s "$DEB") bytes, installed size $(dpkg-deb -f "$DEB" Installed-Size) KiB ($(took "$T"))"
echo "depends: $DEPENDS"
grep -q "libsdl2-2.0-0" <<< "$DEPENDS" || { echo "FAIL: the dependencies were not derived from the binary"; exit 1; }

# 2. A fresh Debian 12, the smallest one debootstrap makes.
T=$(now)
ROOT=$(mktemp -d /var/tmp/orvanta-deb-check.XXXXXX)
chmod 755 "$ROOT"  # the chroot's /: apt fetches as its own user
cleanup() {
  umount "$ROOT/proc" 2> /dev/null || true
  if [ $KEEP -eq 1 ]; then echo "chroot kept in $ROOT"; else rm -rf "$ROOT"; fi
}
trap cleanup EXIT
debootstrap --variant=minbase bookworm "$ROOT" "$MIRROR" > "$ROOT.log" 2>&1 ||
  { tail -n 20 "$ROOT.log"; echo "FAIL: debootstrap"; exit 1; }
rm -f "$ROOT.log"
echo "chroot: Debian $(cat "$ROOT/etc/debian_version"), $(chroot "$ROOT" dpkg-query -W -f='.\n' | wc -l) packages ($(took "$T"))"

# 3. The package installed with apt, which fetches its dependencies.
T=$(now)
mount -t proc proc "$ROOT/proc"
cp /etc/resolv.conf "$ROOT/etc/resolv.conf"
install -m 644 "$DEB" "$ROOT/tmp/"
before=$(chroot "$ROOT" dpkg-query -W -f='.\n' | wc -l)
chroot "$ROOT" env DEBIAN_FRONTEND=noninteractive apt-get update -qq > /dev/null
chroot "$ROOT" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
  "/tmp/$(basename "$DEB")" > "$ROOT/tmp/apt.log" 2>&1 || { tail -n 20 "$ROOT/tmp/apt.log"; echo "FAIL: apt install"; exit 1; }
after=$(chroot "$ROOT" dpkg-query -W -f='.\n' | wc -l)
echo "apt: installed orvanta and $((after - before - 1)) packages it needs ($(took "$T"))"
chroot "$ROOT" dpkg-query -W -f='${Status}\n' orvanta | grep -q "install ok installed" ||
  { echo "FAIL: orvanta is not installed"; exit 1; }

# 4. The game, headless, from the root folder, with no display and no sound device named.
T=$(now)
fail=0
report=$(chroot "$ROOT" env -i PATH=/usr/bin:/bin HOME=/root sh -c \
  'cd / && orvanta --headless --autoplay --frames 600 --report --data-dir /tmp/x' 2> "$ROOT/tmp/game.log" | tail -n 1) ||
  { cat "$ROOT/tmp/game.log"; echo "FAIL: the game did not run"; exit 1; }
echo "report: $report ($(took "$T"))"
for want in '"frames":600' '"scene":"World1"' '"scenesLoaded":\["MainMenu","World1"\]'; do
  grep -q "$want" <<< "$report" || { echo "FAIL: the report lacks $want"; fail=1; }
done
grep -Eq '"score":[1-9]' <<< "$report" || { echo "FAIL: the bot scored nothing"; fail=1; }
if grep -q "no assets folder\|ORVANTA_ASSETS" "$ROOT/tmp/game.log"; then
  cat "$ROOT/tmp/game.log"
  echo "FAIL: the installed game did not find its assets"
  fail=1
fi
[ -f "$ROOT/tmp/x/prefs.sqlite3" ] || { echo "FAIL: nothing was stored in the data folder"; fail=1; }

# The last frame in the chroot is the frame the same build draws outside it: every picture and
# every font was there.
shot=(--headless --scene World1 --seed 5 --frames 3 --screenshot)
chroot "$ROOT" env -i PATH=/usr/bin:/bin sh -c "orvanta ${shot[*]} /tmp/shot.png --data-dir /tmp/y" 2> /dev/null
here=$(mktemp -d)
"$BUILD/src/app/orvanta" "${shot[@]}" "$here/shot.png" --data-dir "$here/data" 2> /dev/null
if cmp -s "$ROOT/tmp/shot.png" "$here/shot.png"; then
  echo "frame: the installed game draws what the built one draws ($(stat -c %s "$here/shot.png") bytes of PNG)"
else
  echo "FAIL: the installed game's frame differs from the built game's"
  fail=1
fi
rm -rf "$here"

echo "total: $(took "$T0")"
[ $fail -eq 0 ] && echo "ok: the package installs with apt on a fresh Debian 12 and plays headless there"
exit $fail
