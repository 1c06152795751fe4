// The log: sinks called outside the log's lock (a sink may log, lines from threads stay whole,
// swapping sinks waits for calls in flight) and the engine's defensive check.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/Log.h"

namespace {

using namespace std::chrono_literals;

/// Runs `body` on a thread and fails (ending the process: a deadlocked thread cannot be joined)
/// when it does not finish within `limit`.
template <class Body>
void WithinTimeLimit(Body body, std::chrono::seconds limit = std::chrono::seconds(10)) {
  std::mutex m;
  std::condition_variable cv;
  bool done = false;
  // The thread works on m, cv and done by reference, so this call may end only after the join or
  // by ending the process.
  std::thread worker([&] {
    body();
    // Setting done under the mutex the waiter uses means the wake-up cannot slip in between its
    // test of done and its sleep.
    std::lock_guard lock(m);
    done = true;
    cv.notify_all();
  });
  std::unique_lock lock(m);
  // The predicate also covers a body that finished before the wait began, and spurious wake-ups.
  if (!cv.wait_for(lock, limit, [&] { return done; })) {
    std::fprintf(stderr, "FAILED: the log did not return within the time limit (deadlock?)\n");
    std::fflush(stderr);
    // A normal return would destroy a joinable std::thread, which calls std::terminate. _Exit runs
    // no destructors and need not flush, hence the fflush above.
    std::_Exit(1);
  }
  lock.unlock();
  worker.join();
}

TEST(LogSink, ASinkThatLogsFromInsideItselfDoesNotDeadlock) {
  std::vector<std::string> lines;
  eng::LogSink previous = eng::SetLogSink([&](eng::LogLevel, std::string_view tag, std::string_view message) {
    lines.push_back(std::string(tag) + ": " + std::string(message));
    // Only the "outer" line logs again, so the nesting stops at two calls. The push comes first,
    // which puts "outer" ahead of "inner".
    if (tag == "outer") eng::LogInfo("inner", "logged by the sink");
  });
  WithinTimeLimit([] { eng::LogWarning("outer", "first"); });
  eng::SetLogSink(std::move(previous));
  EXPECT_EQ(lines, (std::vector<std::string>{"outer: first", "inner: logged by the sink"}));
}

TEST(LogSink, ASinkThatLogsForeverEndsUpOnStderr) {
  int calls = 0;
  eng::LogSink previous = eng::SetLogSink([&](eng::LogLevel, std::string_view, std::string_view) {
    calls++;
    // There is no stop condition here: the recursion ends only because the log stops handing lines
    // to the sink.
    eng::LogInfo("again", "and again");
  });
  WithinTimeLimit([] { eng::LogInfo("again", "start"); });
  eng::SetLogSink(std::move(previous));
  EXPECT_GT(calls, 1);
  EXPECT_LT(calls, 100);
}

TEST(LogSink, LinesFromTwoThreadsStayWhole) {
  constexpr int kLines = 2000;
  const std::string a(40, 'a');
  const std::string b(40, 'b');
  eng::LogCapture capture;
  std::thread other([&] {
    for (int i = 0; i < kLines; i++) eng::LogInfo("b", b);
  });
  for (int i = 0; i < kLines; i++) eng::LogInfo("a", a);
  other.join();
  // The pattern spans tag, text and newline, so a line split by the other thread's text would
  // bring the count below 2000.
  EXPECT_EQ(capture.Count("[a] " + a + "\n"), kLines);
  EXPECT_EQ(capture.Count("[b] " + b + "\n"), kLines);
}

TEST(LogSink, SwappingSinksWaitsForACallInFlightOnAnotherThread) {
  std::atomic<bool> inside{false};
  std::atomic<bool> finished{false};
  eng::LogSink previous = eng::SetLogSink([&](eng::LogLevel, std::string_view, std::string_view) {
    inside = true;
    // The pause keeps the call running while the main thread, released by inside, swaps the sink.
    std::this_thread::sleep_for(50ms);
    finished = true;
  });
  std::thread logger([] { eng::LogInfo("slow", "line"); });
  while (!inside) std::this_thread::yield();
  eng::SetLogSink(std::move(previous));
  EXPECT_TRUE(finished) << "what the old sink captured may be freed once SetLogSink returns";
  // Joined only after the check, since the join itself would make finished true.
  logger.join();
}

int Halve(int n) {
  // The last argument is what the function returns when the condition fails: Halve(7) gives -1.
  ENG_CHECK(n % 2 == 0, "math", "Counter", "cannot halve " + std::to_string(n), -1);
  return n / 2;
}

void Touch(const char* name, bool ok, int& touched) {
  ENG_CHECK(ok, "object", name, "not touched");
  touched++;
}

TEST(EngCheck, LogsOneTaggedLineNamingTheObjectAndReturnsTheSafeDefault) {
  eng::LogCapture log;
  EXPECT_EQ(Halve(8), 4);
  EXPECT_EQ(log.Text(), "");
  EXPECT_EQ(Halve(7), -1);
  EXPECT_EQ(log.Text(), "[math] warning: cannot halve 7 (on \"Counter\")\n");

  log.Clear();
  int touched = 0;
  Touch("Lamp", true, touched);
  Touch("", false, touched);
  EXPECT_EQ(touched, 1);
  EXPECT_EQ(log.Text(), "[object] warning: not touched\n") << "no object named, no name in the line";
}

}  // namespace
