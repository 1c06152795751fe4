// A bare SDL page: a window cleared to one colour each animation frame, nothing loaded. Built
// the same way as the game's page, it is what the game's time to its first frame is compared with.
#include <SDL.h>
#include <emscripten.h>

namespace {
SDL_Renderer* renderer = nullptr;
bool drawn = false;

void Step() {
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
  }
  SDL_SetRenderDrawColor(renderer, 0x93, 0xbd, 0xe8, 0xff);
  SDL_RenderClear(renderer);
  SDL_RenderPresent(renderer);
  if (!drawn) {
    drawn = true;
    EM_ASM({ window.orvantaFirstFrameMs = performance.now(); console.log('first frame ' + performance.now()); });
  }
}
}  // namespace

int main(int, char**) {
  SDL_Init(SDL_INIT_VIDEO);
  SDL_Window* window = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 360, 640, SDL_WINDOW_RESIZABLE);
  renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  emscripten_set_main_loop(Step, 0, 1);
  return 0;
}
