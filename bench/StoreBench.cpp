// Game-thread cost of the stored settings: one frame of writes plus EndFrame(), and reads.
// The writer thread commits to a real file in a temp folder meanwhile; the frame benchmarks report
// p50/p99/max per frame (microseconds) as counters. The inline policy (no threads, the web) is
// measured too: most frames only gather their writes, one every two seconds commits them.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/core/Number.h"
#include "platform/store/Store.h"

namespace fs = std::filesystem;

namespace {

constexpr int kKeys = 30;
constexpr int kWritesPerFrame = 100;

struct Fixture {
  fs::path dir;
  eng::Store store;
  std::vector<std::string> keys;
  std::vector<std::string> texts;

  explicit Fixture(eng::StoreOptions options = {}) {
    dir = fs::temp_directory_path() / ("orv_store_bench_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    store.Open(dir.string(), std::move(options));
    for (int i = 0; i < kKeys; ++i) keys.push_back("World" + std::to_string(i % 6) + "Level" + std::to_string(i) + "Best");
    for (int i = 0; i < 64; ++i) texts.push_back(eng::FormatNumber(1234.5 * i + 0.25));
    for (int i = 0; i < kKeys; ++i) store.SetString(keys[i], texts[0]);
    store.Flush();
  }
  ~Fixture() {
    store.Close();
    std::error_code ec;
    fs::remove_all(dir, ec);
  }

  void WriteFrame(int frame, bool endFrame = true) {
    for (int w = 0; w < kWritesPerFrame; ++w) {
      const std::string& key = keys[static_cast<size_t>((frame * 7 + w) % kKeys)];
      switch (w % 3) {
        case 0: store.SetString(key, texts[static_cast<size_t>((frame + w) % 64)]); break;
        case 1: store.SetInt(key, frame + w); break;
        default: store.SetFloat(key, static_cast<float>(frame) * 0.25f + static_cast<float>(w)); break;
      }
    }
    if (endFrame) store.EndFrame();
  }
};

void ReportPercentiles(benchmark::State& state, std::vector<double>& us, const std::string& prefix = "") {
  if (us.empty()) return;
  std::sort(us.begin(), us.end());
  auto at = [&](double q) { return us[std::min(us.size() - 1, static_cast<size_t>(q * static_cast<double>(us.size())))]; };
  state.counters[prefix + "p50_us"] = at(0.50);
  state.counters[prefix + "p99_us"] = at(0.99);
  state.counters[prefix + "max_us"] = us.back();
}

/// Frames back to back: the writer never catches up, so EndFrame usually appends to a waiting batch.
void BM_FrameOf100Writes(benchmark::State& state) {
  Fixture f;
  std::vector<double> us;
  int frame = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    f.WriteFrame(frame++);
    const auto t1 = std::chrono::steady_clock::now();
    us.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
  }
  ReportPercentiles(state, us);
}
BENCHMARK(BM_FrameOf100Writes);

/// Frames about 2 ms apart, like a game waiting for the display: the writer has caught up at each
/// EndFrame. Also reports EndFrame alone ("end_" counters).
void BM_FrameOf100WritesPaced(benchmark::State& state) {
  Fixture f;
  std::vector<double> us;
  std::vector<double> endUs;
  int frame = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    f.WriteFrame(frame++);
    const auto t1 = std::chrono::steady_clock::now();
    const double took = std::chrono::duration<double>(t1 - t0).count();
    us.push_back(took * 1e6);
    state.SetIterationTime(took);
    // The same again, timing EndFrame on its own.
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    f.WriteFrame(frame++, false);
    const auto t2 = std::chrono::steady_clock::now();
    f.store.EndFrame();
    endUs.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t2).count());
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  ReportPercentiles(state, us);
  ReportPercentiles(state, endUs, "end_");
}
BENCHMARK(BM_FrameOf100WritesPaced)->UseManualTime()->Iterations(1000);

/// The inline policy with frames 16 ms apart on a simulated clock (so the run takes no longer):
/// one frame in 125 commits the changes gathered since the last commit on the game thread.
void BM_FrameOf100WritesInline(benchmark::State& state) {
  double now = 0;
  eng::StoreOptions options;
  options.commit = eng::CommitPolicy::Inline;
  options.clock = [&now] { return now; };
  Fixture f(options);
  std::vector<double> us;
  int frame = 0;
  for (auto _ : state) {
    now += 0.016;
    const auto t0 = std::chrono::steady_clock::now();
    f.WriteFrame(frame++);
    const auto t1 = std::chrono::steady_clock::now();
    us.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
  }
  ReportPercentiles(state, us);
}
BENCHMARK(BM_FrameOf100WritesInline)->Iterations(5000);

/// 100 typed reads over the same keys.
void BM_100Reads(benchmark::State& state) {
  Fixture f;
  f.WriteFrame(0);
  f.store.Flush();
  int frame = 0;
  for (auto _ : state) {
    long sum = 0;
    for (int r = 0; r < 100; ++r) {
      const std::string& key = f.keys[static_cast<size_t>((frame + r) % kKeys)];
      switch (r % 3) {
        case 0: sum += static_cast<long>(f.store.GetString(key).size()); break;
        case 1: sum += f.store.GetInt(key, -1); break;
        default: sum += static_cast<long>(f.store.GetFloat(key, -1.0f)); break;
      }
    }
    benchmark::DoNotOptimize(sum);
    ++frame;
  }
}
BENCHMARK(BM_100Reads);

/// What a Flush costs (one frame committed on the writer thread): quit, focus loss, scene loads.
void BM_FrameThenFlush(benchmark::State& state) {
  Fixture f;
  int frame = 0;
  for (auto _ : state) {
    f.WriteFrame(frame++);
    f.store.Flush();
  }
}
BENCHMARK(BM_FrameThenFlush)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
