// Loads of every scene of the chain of worlds, drawn as a player sees them, and the frames that
// follow: does any world (or the interlude) cost more to load than World1, and does any later frame
// (a stage background fading in, the photo coming into its frame) take longer than a scene load?
//   build/release/bench/orv_world_bench [passes] (default 3; SIGTERM or Ctrl+C ends it after the
//   frame in progress, printing what the passes so far measured)
// The first pass is what a player meets; later figures are medians over the passes after it (these
// machines are shared and noisy); the worst frame is the median of each later pass's worst.
#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <cmath>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "Game.h"
#include "Timing.h"
#include "content/Content.h"
#include "content/Scenes.h"
#include "core/Contract.h"
#include "core/EventManager.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/QuitSignals.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/Services.h"
#include "platform/render/Renderer.h"
#include "platform/render/Sprite.h"
#include "platform/render/Text.h"
#include "platform/store/Store.h"
#include "play/Systems.h"

namespace {

using bench::Median;
using bench::Now;

constexpr double kDt = 1.0 / 60.0;

/// Milliseconds this thread has run on a CPU.
double ThreadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

/// Page faults of the process so far (minor and major).
long PageFaults() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_minflt + u.ru_majflt;
}

}  // namespace

int main(int argc, char** argv) {
  const int repeats = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
  // Before SDL starts, so that a quit signal ends the passes rather than being swallowed.
  eng::QuitSignals::Install();
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);

  play::SystemOptions options;
  options.headless = true;
  options.drawHeadless = true;  // every frame drawn, pictures rasterised as on a screen
  bench::Game game(options);
  eng::Store& store = game.store;
  std::unique_ptr<eng::Engine>& engine = game.engine;
  engine->RegisterScene("Empty", [](eng::Scene&) {});

  struct Figures {
    std::string scene;
    std::vector<double> load, next, worst;
    // The worst later frame's time on the game thread's CPU, and its page faults: a frame whose
    // wall time is far above its CPU time waited for the machine, not for the game.
    std::vector<double> worstCpu;
    std::vector<long> worstFaults, worstTextures, worstRasterised, worstGlyphs;
  };
  std::vector<Figures> all;
  for (const content::WorldTheme& w : content::Worlds()) all.push_back({std::string(w.scene), {}, {}, {}, {}, {}, {}, {}, {}});
  all.push_back({std::string(scenes::PhotoWorld), {}, {}, {}, {}, {}, {}, {}, {}});

  int passes = 0;
  for (int r = 0; r < repeats && !eng::QuitSignals::Received(); r++) {
    for (Figures& f : all) {
      if (eng::QuitSignals::Received()) break;
      // The interlude shows the photo of the world before it.
      store.Set(keys::WorldName, f.scene == scenes::PhotoWorld ? std::string(scenes::World(3)) : f.scene);
      engine->LoadSceneNow("Empty");
      engine->Frame(kDt);
      double t0 = Now();
      engine->LoadSceneNow(f.scene);
      engine->Frame(kDt);
      f.load.push_back(Now() - t0);
      t0 = Now();
      engine->Frame(kDt);
      f.next.push_back(Now() - t0);
      // Then what the scene shows as it goes on: the interlude's photo swings in; a world climbs
      // through its four later stages, each picture fading in over the last.
      double worst = 0, worstCpu = 0;
      long worstFaults = 0, worstTextures = 0, worstRasterised = 0, worstGlyphs = 0;
      auto spriteCounts = [&] {
        const eng::Renderer* renderer = engine->system<eng::Renderer>();
        return renderer ? renderer->spriteCounts() : eng::DrawContext::SpriteCounts{};
      };
      auto run = [&](int frames) {
        for (int i = 0; i < frames && !eng::QuitSignals::Received(); i++) {
          const double s = Now(), c = ThreadCpuMs();
          const long faults = PageFaults(), textures = spriteCounts().texturesMade,
                     rasterised = spriteCounts().rasterisedAtDraw, glyphs = eng::Text::LastRasterisedGlyphs(engine->context());
          engine->Frame(kDt);
          const double wall = Now() - s;
          if (wall > worst) {
            worst = wall;
            worstCpu = ThreadCpuMs() - c;
            worstFaults = PageFaults() - faults;
            worstTextures = spriteCounts().texturesMade - textures;
            worstRasterised = spriteCounts().rasterisedAtDraw - rasterised;
            worstGlyphs = eng::Text::LastRasterisedGlyphs(engine->context()) - glyphs;
          }
        }
      };
      // No bot plays: the character would fall out of the view and end the run, whose panel and
      // fall are costs of their own. Without the zone that kills it, it just falls out of sight.
      if (eng::Scene* scene = engine->activeScene())
        while (eng::GameObject* zone = scene->FindWithTag(tags::DestroyZonePlayer)) zone->SetActive(false);
      if (f.scene == scenes::PhotoWorld) {
        run(120);
      } else {
        // The first new stage comes at 100 platforms, a minute or so into the climb: three seconds
        // here are far less time than the pictures get in play.
        run(180);
        for (int stage : {100, 200, 300, 400}) {
          EventManager::Of(*engine).SendEnoughPlatforms(stage);
          run(240);  // the fade lasts 85 steps of 0.04 s
        }
      }
      f.worst.push_back(worst);
      f.worstCpu.push_back(worstCpu);
      f.worstFaults.push_back(worstFaults);
      f.worstTextures.push_back(worstTextures);
      f.worstRasterised.push_back(worstRasterised);
      f.worstGlyphs.push_back(worstGlyphs);
    }
    // A pass cut short by a signal is left out of the figures.
    if (eng::QuitSignals::Received()) break;
    passes++;
  }
  for (Figures& f : all) {
    f.load.resize(passes);
    f.next.resize(passes);
    f.worst.resize(passes);
    f.worstCpu.resize(passes);
    f.worstFaults.resize(passes);
    f.worstTextures.resize(passes);
    f.worstRasterised.resize(passes);
    f.worstGlyphs.resize(passes);
  }
  if (passes == 0) {
    std::printf("ended before a whole pass\n");
    engine.reset();
    return 1;
  }

  std::printf("scene load (built from an empty scene, first frame run and drawn) and the frame after it, "
              "and the worst later frame; %d passes:\n",
              passes);
  // The first pass is the one a player meets: every picture rasterised for the first time. That is
  // where a picture shown late would cost its frame (later passes find them all made).
  std::printf("first pass (pictures read and rasterised for the first time):\n");
  bool framesOk = true;
  for (const Figures& f : all) {
    std::printf("  %-14s load %7.3f ms  next frame %6.3f ms  worst later frame %6.3f ms (%.2f of its load)\n",
                f.scene.c_str(), f.load.front(), f.next.front(), f.worst.front(), f.worst.front() / f.load.front());
    framesOk &= f.worst.front() <= f.load.front();
  }
  std::printf("goal, in the first pass no later frame dearer than its scene's load: %s\n", framesOk ? "met" : "NOT met");
  if (passes < 2) {
    std::printf("later passes: none (pass at least 2)\n");
    engine.reset();
    return 0;
  }
  // The later passes only: the first one's pictures were read and rasterised for the first time.
  auto later = [](const std::vector<double>& v) { return Median(std::vector<double>(v.begin() + 1, v.end())); };
  std::printf("later passes (%d), medians:\n", passes - 1);
  bool loadsOk = true;
  const double world1Both = later(all[1].load) + later(all[1].next);
  for (const Figures& f : all) {
    const double load = later(f.load), next = later(f.next), worst = later(f.worst);
    // The pass whose worst frame is the median one: what that frame spent on the CPU.
    size_t at = 1;
    for (size_t i = 1; i < f.worst.size(); i++)
      if (std::abs(f.worst[i] - worst) < std::abs(f.worst[at] - worst)) at = i;
    std::printf("  %-14s load %7.3f ms  next frame %6.3f ms  (%.2f of World1's load with its next)  worst later frame "
                "%6.3f ms (%.3f ms of it on the CPU, %ld page faults, %ld textures made, %ld pictures rasterised)\n",
                f.scene.c_str(), load, next, (load + next) / world1Both, worst, f.worstCpu[at], f.worstFaults[at],
                f.worstTextures[at], f.worstRasterised[at]);
    // Each pass's worst frame, wall over CPU milliseconds: a figure that grows pass by pass is the
    // game's; one that comes and goes with the wall time alone is the machine's.
    std::printf("  %-14s each pass's worst frame, wall/CPU ms (pictures, glyphs rasterised):", "");
    for (size_t i = 0; i < f.worst.size(); i++)
      std::printf(" %.1f/%.1f (%ld, %ld)", f.worst[i], f.worstCpu[i], f.worstRasterised[i], f.worstGlyphs[i]);
    std::printf("\n");
    loadsOk &= load + next <= 1.1 * world1Both;
  }
  std::printf("goal, every load with its next frame no dearer than World1's (later medians, 10%% for noise): %s\n",
              loadsOk ? "met" : "NOT met");
  engine.reset();
  return 0;
}
