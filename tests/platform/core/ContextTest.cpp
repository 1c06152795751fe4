// What a game keeps per engine in its context: one object of each type, made on first use,
// destroyed with the context.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/Context.h"

namespace {

std::vector<std::string>* gGone = nullptr;

struct First {
  ~First() { gGone->push_back("first"); }
  int value = 0;
};
struct Second {
  ~Second() { gGone->push_back("second"); }
};

TEST(ContextKept, OneOfEachTypePerContextDestroyedWithItLastMadeFirst) {
  std::vector<std::string> gone;
  gGone = &gone;
  {
    eng::Context a, b;
    EXPECT_EQ(a.Find<First>(), nullptr) << "nothing before the first use";
    a.Get<First>().value = 7;
    EXPECT_EQ(&a.Get<First>(), a.Find<First>()) << "the same one at every use";
    EXPECT_EQ(a.Get<First>().value, 7);
    EXPECT_EQ(b.Get<First>().value, 0) << "another context has its own";
    a.Get<Second>();
  }
  // b's First goes first (b is destroyed before a), then a's Second and First.
  EXPECT_EQ(gone, (std::vector<std::string>{"first", "second", "first"}));
  gGone = nullptr;
}

TEST(ContextKept, ThreadsAskingAtOnceGetTheSameOne) {
  struct Counted {
    int value = 0;
  };
  eng::Context c;
  std::vector<Counted*> seen(8, nullptr);
  std::atomic<bool> go{false};
  std::vector<std::thread> threads;
  for (size_t i = 0; i < seen.size(); i++)
    threads.emplace_back([&, i] {
      while (!go.load()) std::this_thread::yield();
      seen[i] = &c.Get<Counted>();
    });
  go = true;
  for (auto& t : threads) t.join();
  for (Counted* p : seen) EXPECT_EQ(p, c.Find<Counted>());
}

}  // namespace
