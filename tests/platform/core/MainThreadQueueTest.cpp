// Work handed to the main thread: run only when drained, on the main thread, in order, and at the
// engine's fixed point of the frame (before the scene's hooks).
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "TestEngine.h"
#include "platform/core/Behaviour.h"
#include "platform/core/MainThreadQueue.h"

namespace {

TEST(MainThreadQueue, RunsWhatOtherThreadsPostOnlyWhenDrainedInTheirOrder) {
  eng::MainThreadQueue queue;
  std::vector<int> ran;
  bool allOnMain = true;
  constexpr int kThreads = 4, kEach = 200;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; t++)
    threads.emplace_back([&, t] {
      for (int i = 0; i < kEach; i++)
        queue.Post([&, t, i] {
          allOnMain = allOnMain && queue.OnMainThread();
          ran.push_back(t * kEach + i);
        });
    });
  for (auto& th : threads) th.join();
  EXPECT_TRUE(ran.empty()) << "nothing runs on the posting threads";
  EXPECT_EQ(queue.pending(), size_t{kThreads * kEach});
  queue.Drain();
  ASSERT_EQ(ran.size(), size_t{kThreads * kEach});
  EXPECT_TRUE(allOnMain);
  // Each thread's work keeps the order it was posted in.
  std::vector<int> last(kThreads, -1);
  for (int v : ran) {
    EXPECT_GT(v % kEach, last[v / kEach]);
    last[v / kEach] = v % kEach;
  }
}

TEST(MainThreadQueue, WorkPostedWhileDrainingWaitsForTheNextDrain) {
  eng::MainThreadQueue queue;
  std::vector<std::string> ran;
  queue.Post([&] {
    ran.push_back("first");
    queue.Post([&] { ran.push_back("posted by the first"); });
    queue.Drain();  // draining from inside a drain does nothing
  });
  queue.Drain();
  EXPECT_EQ(ran, std::vector<std::string>{"first"});
  queue.Drain();
  EXPECT_EQ(ran, (std::vector<std::string>{"first", "posted by the first"}));
}

TEST(MainThreadQueue, ADrainFromAnotherThreadRunsNothing) {
  eng::MainThreadQueue queue;
  int ran = 0;
  queue.Post([&] { ran++; });
  std::thread([&] { queue.Drain(); }).join();
  EXPECT_EQ(ran, 0);
  queue.Drain();
  EXPECT_EQ(ran, 1);
}

/// Notes, in its Update, whether the work posted for this frame had run.
struct Watcher : eng::Behaviour {
  ENG_COMPONENT(Watcher)
 public:
  std::atomic<int>* done = nullptr;
  std::vector<int> seen;
  void Update() override { seen.push_back(done->load()); }
};

TEST(MainThreadQueue, TheEngineRunsItBeforeTheScenesHooks) {
  TestEngine t;
  std::atomic<int> done{0};
  Watcher* watcher = nullptr;
  t.Load([&](eng::Scene& s) {
    watcher = s.CreateObject("w")->AddComponent<Watcher>();
    watcher->done = &done;
  });
  t.Frames(1);
  std::thread([&] { t.engine->mainThread().Post([&] { done++; }); }).join();
  EXPECT_EQ(done.load(), 0);
  t.Frames(1);
  EXPECT_EQ(watcher->seen, (std::vector<int>{0, 1})) << "the frame's Update already sees it done";
}

}  // namespace
