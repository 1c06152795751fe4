// Scene changes between the main menu and World1: what one load costs next to a bare SDL window
// start measured in the same run, and whether 100 round trips leave memory where the first left it.
//   build/release/bench/orv_scene_bench [round trips]
// Times are medians (these machines are shared and noisy); memory is the process's resident set and
// the heap blocks still allocated through new, after each round trip.
#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include <unistd.h>

#include "Game.h"
#include "Timing.h"
#include "content/Content.h"
#include "core/EventManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Object.h"
#include "platform/core/Random.h"
#include "platform/core/Services.h"
#include "platform/store/Store.h"
#include "play/Systems.h"

// Heap blocks handed out through new and not yet given back.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
static std::atomic<long> gLiveBlocks{0};
void* operator new(std::size_t n) {
  gLiveBlocks.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return operator new(n); }
void operator delete(void* p) noexcept {
  if (!p) return;
  gLiveBlocks.fetch_sub(1, std::memory_order_relaxed);
  std::free(p);
}
void operator delete[](void* p) noexcept { operator delete(p); }
void operator delete(void* p, std::size_t) noexcept { operator delete(p); }
void operator delete[](void* p, std::size_t) noexcept { operator delete(p); }

namespace {

using bench::Median;
using bench::Now;

long ResidentKiB() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

/// What a game start needs before its first frame, without the game: video, a window, a renderer.
double BareSdlWindowStart() {
  const double t0 = Now();
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "SDL_Init: %s\n", SDL_GetError());
    std::exit(1);
  }
  SDL_Window* w = SDL_CreateWindow("bench", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 540, 960, SDL_WINDOW_HIDDEN);
  SDL_Renderer* r = w ? SDL_CreateRenderer(w, -1, 0) : nullptr;
  if (!r) {
    std::fprintf(stderr, "window or renderer: %s\n", SDL_GetError());
    std::exit(1);
  }
  SDL_DestroyRenderer(r);
  SDL_DestroyWindow(w);
  SDL_Quit();
  return Now() - t0;
}

}  // namespace

int main(int argc, char** argv) {
  const int trips = argc > 1 ? std::max(2, std::atoi(argv[1])) : 100;
  const bool display = std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
  if (!display) setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);

  // The bare window first, before the game's libraries have warmed anything up.
  std::vector<double> window;
  for (int i = 0; i < 15; i++) window.push_back(BareSdlWindowStart());
  const char* driver = display ? "the display's" : "the dummy";

  play::SystemOptions options;
  options.headless = true;
  bench::Game game(options);
  std::unique_ptr<eng::Engine>& engine = game.engine;

  // A scene change as the play and menu buttons make it: asked for during a frame, done at its end
  // (the old scene's objects destroyed, the new one built); the next frame starts it (World1's
  // generator places its first 80 platforms there).
  struct Change {
    double frame, next;
  };
  auto change = [&](const char* name) {
    engine->LoadScene(name);
    double t0 = Now();
    engine->Frame(1.0 / 60.0);
    const double frame = Now() - t0;
    t0 = Now();
    engine->Frame(1.0 / 60.0);
    return Change{frame, Now() - t0};
  };
  // One scene load on its own: built and brought to life from an empty scene, then its first frame.
  engine->RegisterScene("Empty", [](eng::Scene&) {});
  auto load = [&](const char* name) {
    engine->LoadSceneNow("Empty");
    double t0 = Now();
    engine->LoadSceneNow(name);
    engine->Frame(1.0 / 60.0);
    return Now() - t0;
  };
  const double firstMenu = load("MainMenu");
  const double firstWorld = load("World1");
  std::vector<double> menuLoads, worldLoads;
  for (int i = 0; i < 50; i++) {
    menuLoads.push_back(load("MainMenu"));
    worldLoads.push_back(load("World1"));
  }
  engine->LoadSceneNow("MainMenu");
  for (int i = 0; i < 30; i++) engine->Frame(1.0 / 60.0);

  std::vector<double> toWorld, toWorldNext, toMenu, toMenuNext;
  std::vector<long> rss, blocks, objects;
  for (int trip = 0; trip < trips; trip++) {
    const Change w = change("World1");
    for (int i = 0; i < 30; i++) engine->Frame(1.0 / 60.0);
    const Change m = change("MainMenu");
    for (int i = 0; i < 30; i++) engine->Frame(1.0 / 60.0);
    toWorld.push_back(w.frame);
    toWorldNext.push_back(w.next);
    toMenu.push_back(m.frame);
    toMenuNext.push_back(m.next);
    EventManager::Of(*engine).CollectGarbage();
    rss.push_back(ResidentKiB());
    blocks.push_back(gLiveBlocks.load());
    objects.push_back(static_cast<long>(eng::LiveObjectCount()));
  }

  const double bare = Median(window);
  const double menuLoad = Median(menuLoads), worldLoad = Median(worldLoads);
  std::printf("bare SDL window start (%s video driver: init, window, renderer, destroy), median of %zu: %.3f ms\n",
              driver, window.size(), bare);
  std::printf("first loads (pictures read from disk): MainMenu %.3f ms, World1 %.3f ms\n", firstMenu, firstWorld);
  std::printf("one load, built and its first frame run, median of %zu: MainMenu %.3f ms (%.2f of the window start), "
              "World1 %.3f ms (%.2f)\n",
              menuLoads.size(), menuLoad, menuLoad / bare, worldLoad, worldLoad / bare);
  if (display)
    std::printf("goal, a load at most half the window start: %s\n", std::max(menuLoad, worldLoad) <= bare / 2 ? "met" : "NOT met");
  else
    std::printf("goal, a load at most half the window start: not judged (the dummy driver's window costs nothing; "
                "run on a display, or under xvfb-run)\n");
  std::printf("scene changes, median of %d (the frame that changes, which destroys the old scene too; then the new "
              "scene's first frame):\n",
              trips);
  std::printf("  MainMenu -> World1: %.3f ms + %.3f ms\n", Median(toWorld), Median(toWorldNext));
  std::printf("  World1 -> MainMenu: %.3f ms + %.3f ms\n", Median(toMenu), Median(toMenuNext));
  std::printf("after round trip     1: %ld KiB resident, %ld heap blocks, %ld objects\n", rss.front(), blocks.front(),
              objects.front());
  std::printf("after round trip %5d: %ld KiB resident, %ld heap blocks, %ld objects\n", trips, rss.back(), blocks.back(),
              objects.back());
  const long maxBlocks = *std::max_element(blocks.begin() + 1, blocks.end());
  const long maxRss = *std::max_element(rss.begin() + 1, rss.end());
  std::printf("growth after the first round trip: %+ld KiB resident (largest %+ld), %+ld heap blocks (largest %+ld), "
              "%+ld objects\n",
              rss.back() - rss.front(), maxRss - rss.front(), blocks.back() - blocks.front(), maxBlocks - blocks.front(),
              objects.back() - objects.front());
  engine.reset();
  return 0;
}
