// The game thread's cost of recording a run, per frame: what RunRecorder does in a frame (the
// input put on the record's grid, the frame encoded, a block handed to the writer's thread once a
// second), with a tilt that changes every frame and window-like steps. The bytes it makes per
// minute of play are reported too (bytes_per_minute, at 60 frames a second).
//   build/release/bench/orv_record_bench
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

#include "platform/core/Context.h"
#include "platform/core/FrameEvents.h"
#include "platform/core/InputState.h"
#include "platform/core/Time.h"
#include "platform/replay/Replay.h"
#include "platform/store/Store.h"

namespace {

std::string Folder() {
  auto dir = std::filesystem::temp_directory_path() / ("orv_record_bench_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  return dir.string();
}

/// One frame's input as a steering player gives it: a tilt that moves every frame, a tap now and
/// then, and a step that wobbles around 1/60 s in whole microseconds.
void FeedFrame(eng::Context& context, long i) {
  context.time().BeginFrame((16667 + (i * 7919 % 900) - 450) / 1e6);
  context.input().SetTilt(0.3f * std::sin(static_cast<float>(i) * 0.05f));
  context.input().SetTapBegan(i % 40 == 0);
}

/// An engine with nothing in it but an in-memory store, for the recorder to sit in.
struct BareEngine {
  BareEngine() {
    store.OpenInMemory();
    eng::Services services;
    services.UseStore(store);
    engine = std::make_unique<eng::Engine>(services);
  }
  eng::Store store;
  std::unique_ptr<eng::Engine> engine;
};

void BM_RecordFrame(benchmark::State& state) {
  const std::string dir = Folder();
  BareEngine bare;
  auto owned = std::make_unique<eng::RunRecorder>();
  eng::RunRecorder& rec = *owned;
  bare.engine->AddSystem(std::move(owned));
  eng::Context& context = bare.engine->context();
  rec.Start(eng::StartHere(context, "bench", "World1", nullptr), {dir + "/bench.orvrec"});
  long i = 0;
  for (auto _ : state) {
    FeedFrame(context, i++);
    rec.BeginFrame();
  }
  rec.Stop(eng::RecordEnd{0});
  rec.writer().Flush();
  const auto bytes = std::filesystem::file_size(dir + "/bench.orvrec");
  state.counters["bytes_per_minute"] = static_cast<double>(bytes) / static_cast<double>(i) * 3600.0;
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_RecordFrame);

/// The same frames without the recorder: what the case above spends on feeding them.
void BM_FeedOnly(benchmark::State& state) {
  BareEngine bare;
  eng::Context& context = bare.engine->context();
  long i = 0;
  for (auto _ : state) {
    FeedFrame(context, i++);
    benchmark::DoNotOptimize(context.input().tilt());
  }
}
BENCHMARK(BM_FeedOnly);

}  // namespace

BENCHMARK_MAIN();
