# Shared by the scripts that measure the release game's headless bot against the bare Box2D world
# (bench/B2Baseline.cpp); sourced from the repository's root.
#   build_release_bot   builds the release preset's game and bare world
#   headless_scratch    the environment of a user's headless run, and a scratch folder $TMP that
#                       goes when the script exits
GAME="${GAME:-build/release/src/app/orvanta}"
BARE=build/release/bench/orv_b2_baseline

build_release_bot() {
  cmake --preset release -DORVANTA_TESTS=OFF > /dev/null
  cmake --build --preset release -j"${JOBS:-$(nproc)}" --target orvanta orv_b2_baseline > /dev/null
}

headless_scratch() {
  export SDL_VIDEODRIVER=dummy
  unset SDL_AUDIODRIVER  # as a user's headless run: the game opens no sound device
  TMP="$(mktemp -d)"
  trap 'rm -rf "$TMP"' EXIT
}
