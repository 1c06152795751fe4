#!/usr/bin/env bash
# The game's sound, heard headless: World1 under SDL's disk audio driver writes its mix to a file
# (16-bit stereo at 44.1 kHz, in real time while the game runs). On a first start (volume 0.2) the
# mix must be audible, with a stored volume of 0 every sample must be silent, at volume 1 none may
# clip, and without an audio device the game must still run, silent, with one log line.
# Usage: audio_check.sh ORVANTA ORV_PREFS_SET
set -u
GAME="$1"
PREFS="$2"
TMP="$(mktemp -d)"
trap 'rm -rf "$TMP"' EXIT
export SDL_VIDEODRIVER=dummy
fail=0
check() { if ! eval "$2"; then echo "FAIL: $1"; fail=1; else echo "ok: $1"; fi; }

# Plays World1 for 600 frames in data folder $1, writing the mix to $1.raw.
listen() {
  SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$1.raw" "$GAME" --headless --scene World1 --autoplay --seed 3 \
    --frames 600 --data-dir "$1" > /dev/null 2> "$1.err"
}
# "samples peak rms" of a raw 16-bit file.
measure() {
  od -An -v -td2 -w2 "$1" | awk '{ v = $1 < 0 ? -$1 : $1; if (v > peak) peak = v; sum += $1 * $1; n++ }
    END { printf "%d %d %.1f\n", n, peak, n ? sqrt(sum / n) : 0 }'
}
dbfs() { awk -v v="$1" 'BEGIN { if (v <= 0) print "-inf"; else printf "%.1f", 20 * log(v / 32768) / log(10) }'; }

listen "$TMP/first"
check "the game runs under the disk driver" "[ $? -eq 0 ]"
read -r n peak rms <<< "$(measure "$TMP/first.raw")"
echo "first start: $n samples, peak $peak ($(dbfs "$peak") dBFS), rms $rms ($(dbfs "$rms") dBFS)"
check "the mix was written (at least 0.05 s of it)" "[ $n -ge 4410 ]"
# The music alone peaks near -20 dBFS at volume 0.2; audible means well above the noise floor.
check "at volume 0.2 the mix is audible (peak over -40 dBFS)" "[ $peak -gt 330 ]"
check "and not played at full volume (peak under -6 dBFS)" "[ $peak -lt 16384 ]"

mkdir -p "$TMP/muted"
"$PREFS" "$TMP/muted" Volume float 0
listen "$TMP/muted"
check "the muted game runs" "[ $? -eq 0 ]"
read -r n peak rms <<< "$(measure "$TMP/muted.raw")"
echo "volume 0: $n samples, peak $peak, rms $rms"
check "the muted mix was written" "[ $n -ge 4410 ]"
check "at volume 0 every sample is silent" "[ $peak -eq 0 ]"

# At full volume the limiter at the end of the mix holds every sample at -1 dBFS or under: no
# volume clips.
mkdir -p "$TMP/full"
"$PREFS" "$TMP/full" Volume float 1
listen "$TMP/full"
check "the game at full volume runs" "[ $? -eq 0 ]"
read -r n peak rms <<< "$(measure "$TMP/full.raw")"
echo "volume 1: $n samples, peak $peak ($(dbfs "$peak") dBFS), rms $rms ($(dbfs "$rms") dBFS)"
check "at volume 1 no sample passes -1 dBFS" "[ $n -ge 4410 ] && [ $peak -le 29205 ]"

SDL_AUDIODRIVER=no-such-driver "$GAME" --headless --scene World1 --autoplay --frames 120 --data-dir "$TMP/none" \
  > /dev/null 2> "$TMP/none.err"
check "without an audio device the game still runs" "[ $? -eq 0 ]"
check "and says once that the sound is off" "[ \$(grep -c 'sound is off' '$TMP/none.err') -eq 1 ]"
check "and logs nothing else" "[ \$(wc -l < '$TMP/none.err') -eq 1 ]"
exit $fail
