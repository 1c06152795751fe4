// Frame costs of the engine and of a World1 run, with heap allocations counted.
//   build/release/bench/orv_engine_bench
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

#include "backends/local/LocalAppServices.h"
#include "content/Art.h"
#include "content/Content.h"
#include "content/Scenes.h"
#include "core/Contract.h"
#include "platform/core/Camera.h"
#include "platform/core/Engine.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/input/InputSystem.h"
#include "platform/physics/Physics.h"
#include "platform/render/OffscreenTarget.h"
#include "platform/render/Renderer.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/Text.h"
#include "platform/store/Store.h"
#include "play/Autoplay.h"
#include "play/Systems.h"

// Counts every heap allocation of the process (malloc and free behind new and delete).
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
static std::atomic<long> gAllocations{0};
void* operator new(std::size_t n) {
  gAllocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

struct Headless {
  Headless() {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    store.OpenInMemory();
    eng::Services services;
    services.UseStore(store);
    services.appServices = &appServices;  // its check passes: scene loads log nothing
    engine = std::make_unique<eng::Engine>(services);
    engine->context().random().InitState(1);
  }
  ~Headless() { engine.reset(); }
  eng::Store store;
  eng::LocalAppServices appServices{"Orvanta", {std::string(paths::Localization)}};
  std::unique_ptr<eng::Engine> engine;
};

/// Runs `state` over frames, reporting allocations per frame.
void FrameLoop(benchmark::State& state, eng::Engine& engine) {
  for (int i = 0; i < 120; i++) engine.Frame(1.0 / 60.0);  // warm up: caches, pools
  long before = gAllocations.load();
  long frames = 0;
  for (auto _ : state) {
    engine.Frame(1.0 / 60.0);
    frames++;
  }
  state.counters["allocs_per_frame"] = static_cast<double>(gAllocations.load() - before) / static_cast<double>(frames);
}

void BM_EmptySceneFrame(benchmark::State& state) {
  Headless h;
  h.engine->LoadSceneNow("Empty", [](eng::Scene&) {});
  FrameLoop(state, *h.engine);
}
BENCHMARK(BM_EmptySceneFrame);

/// 100 sprites, 80 of them on bodies (a few dynamic ones bouncing on static ground).
void BuildSpriteScene(eng::Scene& s, int labels) {
  eng::GameObject* cam = s.CreateObject("Camera");
  cam->transform()->SetPosition({0, 0, -10});
  cam->AddComponent<eng::Camera>();
  auto sprite = content::Sprite(*cam->transform(), "Platforms/Green");
  for (int i = 0; i < 100; i++) {
    eng::GameObject* o = s.CreateObject("Sprite");
    o->transform()->SetPosition({-2.5f + (i % 10) * 0.55f, -4.5f + (i / 10) * 1.0f, 0});
    o->AddComponent<eng::SpriteRenderer>()->sprite = sprite;
    if (i < 80) {
      auto* box = o->AddComponent<eng::BoxCollider2D>();
      box->size = {1.0f, 0.2f};
      box->oneWay = true;
      if (i % 10 == 0) {
        auto* rb = o->AddComponent<eng::Rigidbody2D>();
        rb->gravityScale = 0;
        rb->SetVelocity({0.5f, 0});
      }
    }
  }
  if (labels > 0) {
    eng::GameObject* canvas = s.CreateObject("Canvas");
    canvas->AddComponent<eng::Canvas>();
    for (int i = 0; i < labels; i++) {
      eng::GameObject* l = s.CreateObject("Label", canvas->transform());
      l->transform()->SetLocalPosition({270, 80.0f + i * 80, 0});
      auto* t = l->AddComponent<eng::Text>();
      t->size = {400, 60};
      t->fontSize = 32;
      t->SetText("Score " + std::to_string(i * 1234));
    }
  }
}

void BM_SpritesAndBodiesHeadlessFrame(benchmark::State& state) {
  Headless h;
  eng::AddPhysics(*h.engine, {0, -18});
  h.engine->LoadSceneNow("Sprites", [](eng::Scene& s) { BuildSpriteScene(s, 0); });
  FrameLoop(state, *h.engine);
}
BENCHMARK(BM_SpritesAndBodiesHeadlessFrame);

void BM_DrawnSoftwareFrameWithTenLabels(benchmark::State& state) {
  Headless h;
  eng::AddPhysics(*h.engine, {0, -18});
  auto renderer = std::make_unique<eng::Renderer>(eng::RendererOptions{});
  renderer->SetDrawHeadless(true);
  h.engine->AddSystem(std::move(renderer));
  h.engine->LoadSceneNow("Drawn", [](eng::Scene& s) { BuildSpriteScene(s, 10); });
  FrameLoop(state, *h.engine);
}
BENCHMARK(BM_DrawnSoftwareFrameWithTenLabels)->Unit(benchmark::kMillisecond);

void BM_EightCharacterLabelUpdate(benchmark::State& state) {
  // One label whose eight digits change every frame, laid out and drawn on a software canvas.
  Headless h;
  eng::OffscreenTarget target(540, 960);
  eng::Text* label = nullptr;
  h.engine->LoadSceneNow("Label", [&](eng::Scene& s) {
    eng::GameObject* canvas = s.CreateObject("Canvas");
    canvas->AddComponent<eng::Canvas>();
    eng::GameObject* l = s.CreateObject("Label", canvas->transform());
    l->transform()->SetLocalPosition({270, 900, 0});
    label = l->AddComponent<eng::Text>();
    label->size = {300, 60};
  });
  eng::DrawContext& ctx = target.context();
  label->SetText("01234567");
  label->Draw(ctx);  // every digit is in the atlas from here on
  char text[16];
  long n = 12345678;
  long before = gAllocations.load();
  long frames = 0;
  for (auto _ : state) {
    std::snprintf(text, sizeof text, "%08ld", n++ % 100000000);
    label->SetText(text);
    label->Draw(ctx);
    frames++;
  }
  state.counters["allocs_per_update"] = static_cast<double>(gAllocations.load() - before) / static_cast<double>(frames);
}
BENCHMARK(BM_EightCharacterLabelUpdate)->Unit(benchmark::kMicrosecond);

/// A World1 run with the bot playing, headless: the cost of a steady frame.
void BM_World1BotFrame(benchmark::State& state) {
  Headless h;
  play::SystemOptions options;
  options.headless = true;
  play::InstallSystems(*h.engine, options);
  play::Autoplay::Install(*h.engine);
  // The game's own scenes: a portal the bot reaches leads on through the interlude to World2.
  content::RegisterScenes(*h.engine);
  h.engine->LoadSceneNow("World1");
  for (int i = 0; i < 600; i++) h.engine->Frame(1.0 / 60.0);
  long before = gAllocations.load();
  long frames = 0, steadyFrames = 0, steadyAllocations = 0, playFrames = 0, playAllocations = 0;
  for (auto _ : state) {
    long a = gAllocations.load();
    size_t made = eng::CreatedObjectCount();
    size_t loads = h.engine->scenesLoaded().size();
    h.engine->Frame(1.0 / 60.0);
    frames++;
    // Play: every frame but those that load a scene (a portal leads on to the interlude and World2).
    if (h.engine->scenesLoaded().size() == loads) {
      playFrames++;
      playAllocations += gAllocations.load() - a;
    }
    // Frames that made no object (no platform, dust cloud or bullet) should allocate nothing.
    if (eng::CreatedObjectCount() == made) {
      steadyFrames++;
      steadyAllocations += gAllocations.load() - a;
    }
  }
  state.counters["allocs_per_frame"] = static_cast<double>(gAllocations.load() - before) / static_cast<double>(frames);
  state.counters["play_allocs_per_frame"] =
      playFrames ? static_cast<double>(playAllocations) / static_cast<double>(playFrames) : 0;
  state.counters["steady_allocs_per_frame"] =
      steadyFrames ? static_cast<double>(steadyAllocations) / static_cast<double>(steadyFrames) : 0;
  state.counters["fps"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
}
// A fixed length: a longer run would end (a fall, or the end of the climb) and time an idle scene.
BENCHMARK(BM_World1BotFrame)->Unit(benchmark::kMicrosecond)->Iterations(20000);

}  // namespace

BENCHMARK_MAIN();
