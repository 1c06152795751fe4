#pragma once
// A headless engine for tests: the engine statics put back as a fresh process has them, outside
// services that stay inside the test (an in-memory store, an opener that only records), a seeded
// random source, a scene built by the test, and fixed 1/60 s frames.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Engine.h"
#include "platform/EngineStatics.h"
#include "platform/Random.h"
#include "platform/Services.h"
#include "platform/Store.h"
#include "platform/Time.h"
#include "platform/UrlOpener.h"

/// Records the addresses it is asked to open and never opens one.
class RecordingUrlOpener final : public eng::UrlOpener {
 public:
  bool Open(const std::string& url) override {
    opened.push_back(url);
    return answer;
  }
  std::vector<std::string> opened;
  /// What Open answers.
  bool answer = true;
};

class TestEngine {
 public:
  explicit TestEngine(uint64_t seed = 1) {
    eng::ResetEngineStatics();
    store.OpenInMemory();
    eng::Random::InitState(seed);
    engine = std::make_unique<eng::Engine>(services());
  }
  ~TestEngine() { engine.reset(); }
  TestEngine(const TestEngine&) = delete;
  TestEngine& operator=(const TestEngine&) = delete;

  /// The table the engine runs on: the test's own store and opener.
  eng::Services services() {
    eng::Services s;
    s.UseStore(store);
    s.urlOpener = &opener;
    return s;
  }

  /// Builds a scene named `name` with `builder` (hooks run after the whole scene is built).
  eng::Scene& Load(const std::function<void(eng::Scene&)>& builder, std::string name = "Test") {
    return engine->LoadSceneNow(std::move(name), builder);
  }
  eng::Scene& scene() { return *engine->activeScene(); }
  void Frames(int n) { engine->Frames(n); }

  eng::Store store;
  RecordingUrlOpener opener;
  std::unique_ptr<eng::Engine> engine;
};
