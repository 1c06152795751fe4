// The game thread's cost of the online game service per frame while nothing is under way: its
// system's turn at the start of a frame (the clock of its waits, the store's keep requests a save
// follows) and its screen's "am I shown".
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "backends/online/OnlineGameService.h"
#include "platform/core/Engine.h"
#include "platform/core/MainThreadQueue.h"
#include "platform/core/Overlay.h"
#include "platform/store/Store.h"

namespace {

eng::KeyRule Progress(std::string_view) { return {eng::KeyType::Any, eng::MergeRule::Later, eng::SaveRole::Progress}; }

void BM_OnlineServiceIdleFrame(benchmark::State& state) {
  const std::string dir = (std::filesystem::temp_directory_path() / "orvanta-online-bench").string();
  std::filesystem::create_directories(dir);
  eng::MainThreadQueue queue;
  eng::OnlineGameServiceOptions o;
  o.server = "http://127.0.0.1:9";
  o.accountFile = dir + "/online-account.json";
  o.queueFile = dir + "/online-queue.json";
  o.idPrefix = "orvanta.achievement.";
  eng::Store store;
  store.OpenInMemory();
  o.store = &store;
  o.rules = &Progress;
  o.saveFile = dir + "/online-save.json";
  o.runFolder = dir + "/online-runs";
  eng::OnlineGameService online(o);
  online.Attach(queue);
  {
    // The system reads its engine's clock: it runs in one, as in the game.
    eng::Engine engine{eng::Services{}};
    std::unique_ptr<eng::EngineSystem> owned = online.MakeScreen();
    eng::EngineSystem* system = owned.get();
    auto* overlay = dynamic_cast<eng::Overlay*>(system);
    engine.AddSystem(std::move(owned));
    for (auto _ : state) {
      system->BeginFrame();
      benchmark::DoNotOptimize(overlay->shown());
    }
  }
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_OnlineServiceIdleFrame)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
