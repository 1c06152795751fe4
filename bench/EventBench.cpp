// Raising an event against calling the same number of plain std::function handlers.
// Goal: no allocation per raise, and at most 1.5x the plain calls.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <memory>
#include <new>
#include <vector>

#include "core/EventManager.h"
#include "platform/core/Context.h"

namespace {

std::atomic<long> gAllocations{0};

volatile double gSum = 0;

void Accumulate(double score, bool isMultiplier) { gSum = gSum + (isMultiplier ? score * 2 : score); }

struct ScoreProbe : eng::Object {
  void OnScore(double score, bool isMultiplier) { Accumulate(score, isMultiplier); }
};

long Allocations() { return gAllocations.load(std::memory_order_relaxed); }

void Report(benchmark::State& state, long before) {
  state.counters["allocs_per_iter"] =
      static_cast<double>(Allocations() - before) / static_cast<double>(state.iterations());
}

void BM_RaiseEvent(benchmark::State& state) {
  EventManager bus;
  std::vector<std::unique_ptr<ScoreProbe>> probes;
  for (int64_t i = 0; i < state.range(0); ++i) {
    probes.push_back(std::make_unique<ScoreProbe>());
    bus.OnScoreChange.Subscribe<&ScoreProbe::OnScore>(probes.back().get());
  }
  bus.CollectGarbage();
  double score = 1;
  const long before = Allocations();
  for (auto _ : state) {
    bus.SendScoreChange(score, false);
    score += 1;
  }
  Report(state, before);
}

// The raise as a behaviour makes it: its engine's bus looked up in the context each time.
void BM_RaiseThroughContext(benchmark::State& state) {
  eng::Context context;
  std::vector<std::unique_ptr<ScoreProbe>> probes;
  for (int64_t i = 0; i < state.range(0); ++i) {
    probes.push_back(std::make_unique<ScoreProbe>());
    context.Get<EventManager>().OnScoreChange.Subscribe<&ScoreProbe::OnScore>(probes.back().get());
  }
  context.Get<EventManager>().CollectGarbage();
  double score = 1;
  const long before = Allocations();
  for (auto _ : state) {
    context.Get<EventManager>().SendScoreChange(score, false);
    score += 1;
  }
  Report(state, before);
}

void BM_PlainFunctions(benchmark::State& state) {
  std::vector<std::function<void(double, bool)>> handlers;
  for (int64_t i = 0; i < state.range(0); ++i)
    handlers.emplace_back([](double score, bool isMultiplier) { Accumulate(score, isMultiplier); });
  double score = 1;
  const long before = Allocations();
  for (auto _ : state) {
    for (const auto& h : handlers) h(score, false);
    score += 1;
  }
  Report(state, before);
}

BENCHMARK(BM_RaiseEvent)->Arg(1)->Arg(4)->Arg(16);
BENCHMARK(BM_RaiseThroughContext)->Arg(1)->Arg(4)->Arg(16);
BENCHMARK(BM_PlainFunctions)->Arg(1)->Arg(4)->Arg(16);

}  // namespace

// Every heap allocation of the process goes through here, so the timed loops can be checked.
// (GCC cannot see that these replacements pair malloc with free.)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
  gAllocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return ::operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

BENCHMARK_MAIN();
