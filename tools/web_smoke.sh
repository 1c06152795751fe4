#!/usr/bin/env bash
# The page in a browser: headless Chromium (Debian's, /usr/bin/chromium) driven by playwright-core
# from npm, on the site served from 127.0.0.1 (tools/web/smoke.js says what it checks). Screenshots
# go to build/web/smoke/.
#
#   bash tools/web_smoke.sh [NATIVE-BINARY]
# Runs tools/web.sh first unless ORVANTA_WEB_BUILT=1 says the site is up to date. A record made in
# the page is also played by the native game: NATIVE-BINARY, by default build/debug/src/app/orvanta
# or build/release/src/app/orvanta (built with the release preset when neither is there). playwright-core is
# installed with npm into the web cache, outside the clone (ORVANTA_WEB_CACHE, ~/.cache/orvanta-web).
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
cd "$ROOT"
if [ "${ORVANTA_WEB_BUILT:-0}" != 1 ]; then bash tools/web.sh; fi
NPM_DIR="${ORVANTA_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/orvanta-web}/npm"
PLAYWRIGHT_VERSION=1.66.1
if [ "$(node -p "try{require('$NPM_DIR/node_modules/playwright-core/package.json').version}catch(e){''}" 2>/dev/null)" != "$PLAYWRIGHT_VERSION" ]; then
  mkdir -p "$NPM_DIR"
  (cd "$NPM_DIR" && npm install --no-audit --no-fund --silent "playwright-core@$PLAYWRIGHT_VERSION")
fi
NATIVE="${1:-}"
if [ -z "$NATIVE" ]; then
  for n in build/debug/src/app/orvanta build/release/src/app/orvanta; do [ -x "$n" ] && NATIVE="$n" && break; done
fi
if [ -z "$NATIVE" ]; then
  cmake --preset release >/dev/null
  cmake --build --preset release -j"${JOBS:-4}" --target orvanta
  NATIVE=build/release/src/app/orvanta
fi
# Chromium's profiles and the page's IndexedDB folders go to a temporary folder of this run's own,
# removed at exit however the run ends.
SMOKE_TMP="$(mktemp -d)"
trap 'rm -rf "$SMOKE_TMP"' EXIT
TMPDIR="$SMOKE_TMP" ORVANTA_NATIVE="$(cd "$(dirname "$NATIVE")" && pwd)/$(basename "$NATIVE")" \
  PLAYWRIGHT_CORE="$NPM_DIR/node_modules/playwright-core" node tools/web/smoke.js build/web/site build/web/smoke
