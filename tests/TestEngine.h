#pragma once
// A headless engine for tests: an in-memory store, a seeded random source, a scene built by the
// test, and fixed 1/60 s frames.
#include <functional>
#include <memory>

#include "platform/Engine.h"
#include "platform/Random.h"
#include "platform/Store.h"
#include "platform/Time.h"

class TestEngine {
 public:
  explicit TestEngine(uint64_t seed = 1) {
    store.OpenInMemory();
    previous = eng::InstallPrefs(&store);
    eng::Random::InitState(seed);
  }
  ~TestEngine() {
    engine.reset();
    eng::InstallPrefs(previous);
  }
  TestEngine(const TestEngine&) = delete;
  TestEngine& operator=(const TestEngine&) = delete;

  /// Builds a scene named `name` with `builder` (hooks run after the whole scene is built).
  eng::Scene& Load(const std::function<void(eng::Scene&)>& builder, std::string name = "Test") {
    return engine->LoadSceneNow(std::move(name), builder);
  }
  eng::Scene& scene() { return *engine->activeScene(); }
  void Frames(int n) { engine->Frames(n); }

  eng::Store store;
  eng::Store* previous = nullptr;
  std::unique_ptr<eng::Engine> engine = std::make_unique<eng::Engine>();
};
