#!/usr/bin/env bash
# A mouse pointer resting over the window must not steer: runs World1 in a real 540x960 window on a
# private Xvfb screen of the same size (Xvfb puts its pointer at the screen's centre, so it lies over
# the middle of the window from the start and never moves), for a few seeds, and checks that the
# character neither died nor left its place in the first 10 s.
#
# usage: tools/pointer_rest.sh [GAME_BINARY] [SEED...]   (default binary build/debug/src/app/orvanta,
#        default seeds 1 2 3 4). Needs xvfb-run (apt-get install xvfb).
set -euo pipefail
cd "$(dirname "$0")/.."
GAME=${1:-build/debug/src/app/orvanta}
shift || true
SEEDS=("$@")
[ ${#SEEDS[@]} -eq 0 ] && SEEDS=(1 2 3 4)
command -v xvfb-run >/dev/null || { echo "pointer_rest: xvfb-run is missing (apt-get install xvfb)"; exit 2; }
[ -x "$GAME" ] || { echo "pointer_rest: no game binary at $GAME"; exit 2; }

WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
failed=0
for seed in "${SEEDS[@]}"; do
  report=$(timeout 90 xvfb-run -a -s '-screen 0 540x960x24' env SDL_AUDIODRIVER=dummy \
    ORVANTA_STEER_TRACE="$WORK/trace$seed" "$GAME" --scene World1 --seed "$seed" --frames 600 --report \
    --data-dir "$WORK/data$seed" 2>/dev/null | tail -n 1)
  deaths=$(sed -n 's/.*"deaths":\([0-9]*\).*/\1/p' <<<"$report")
  seconds=$(sed -n 's/.*"gameSeconds":\([0-9.]*\).*/\1/p' <<<"$report")
  # The character's x over the run: a steer moves it off the place it started at.
  drift=$(awk 'NR == 1 { x0 = $3 } { d = $3 - x0; if (d < 0) d = -d; if (d > m) m = d } END { printf "%.3f", m }' \
    "$WORK/trace$seed")
  echo "seed $seed: deaths ${deaths:-?} in ${seconds:-?} s of play, largest sideways move $drift"
  if [ "${deaths:-1}" != 0 ] || awk -v d="$drift" 'BEGIN { exit !(d > 0.01) }'; then failed=1; fi
done
[ "$failed" = 0 ] && echo "pointer_rest: a resting pointer steered no one" || echo "pointer_rest: FAILED"
exit "$failed"
