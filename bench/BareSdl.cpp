// The yardstick for the game's start-up: a process that starts SDL's video and quits it again,
// and nothing else. tools/startup_bench.sh runs it side by side with a one-frame headless game.
#define SDL_MAIN_HANDLED
#include <SDL.h>

#include <cstdio>

int main(int, char**) {
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "orv_bare_sdl: %s\n", SDL_GetError());
    return 1;
  }
  SDL_Quit();
  return 0;
}
