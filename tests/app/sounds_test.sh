#!/usr/bin/env bash
# Every sound the game plays has a clip under assets/Sounds that the mixer can open (an OGG, or a
# RIFF WAVE of 16-bit PCM), and all the clips together stay within 2 MB.
# The clips come from tools/sound/synth.py. Usage: sounds_test.sh ASSETS_DIR
set -u
DIR="$1/Sounds"
fail=0
bytes_at() { od -An -tu"$3" -j"$2" -N"$3" "$1" | tr -d ' '; }

for name in GreenPlatform BrokenPlatform SlimePlatform MovedPlatform TaperingPlatform GlassPlatform \
  SlowPlatform TransparentPlatform Enemy Boots Pick Jet Falling Task Music; do
  # The engine tries .ogg before .wav.
  if [ -f "$DIR/$name.ogg" ]; then
    [ "$(head -c 4 "$DIR/$name.ogg")" = "OggS" ] || { echo "FAIL: $name.ogg is not an Ogg file"; fail=1; }
  elif [ -f "$DIR/$name.wav" ]; then
    f="$DIR/$name.wav"
    if [ "$(head -c 4 "$f")" != "RIFF" ] || [ "$(tail -c +9 "$f" | head -c 8)" != "WAVEfmt " ] ||
      [ "$(bytes_at "$f" 20 2)" != 1 ] || [ "$(bytes_at "$f" 34 2)" != 16 ]; then
      echo "FAIL: $name.wav is not a 16-bit PCM WAVE file"
      fail=1
    fi
  else
    echo "FAIL: no clip for \"$name\" (Sounds/$name.ogg or .wav)"
    fail=1
  fi
done

total=$(cat "$DIR"/* 2> /dev/null | wc -c)
if [ "$total" -gt 2000000 ]; then
  echo "FAIL: the sounds take $total bytes, more than 2 MB"
  fail=1
fi
[ $fail -eq 0 ] && echo "ok: every sound has a clip; $total bytes in all"
exit $fail
