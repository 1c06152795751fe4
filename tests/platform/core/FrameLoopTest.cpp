// The one frame loop: where each frame's step comes from (real time, a fixed step, a record's own
// steps) and that the loop is the same whoever drives its frames (the machine, or a page's
// animation frames).
#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "TestEngine.h"
#include "platform/core/Context.h"
#include "platform/core/FrameLoop.h"

namespace {

/// Notes the step of every engine frame.
class StepLog final : public eng::EngineSystem {
 public:
  explicit StepLog(std::vector<double>& steps) : _steps(steps) {}
  void BeginFrame() override { _steps.push_back(engine()->context().time().frameStep()); }

 private:
  std::vector<double>& _steps;
};

/// A record's steps; `speed` of them a frame of the loop.
class FakeFeed final : public eng::StepFeed {
 public:
  bool feeding() const override { return playing; }
  int stepsPerFrame() const override { return speed; }
  std::optional<double> NextStep() override {
    if (steps.empty()) return std::nullopt;
    double s = steps.front();
    steps.pop_front();
    return s;
  }
  void RanOut() override {
    ranOut++;
    playing = false;
  }
  bool playing = true;
  int speed = 1;
  int ranOut = 0;
  std::deque<double> steps;
};

/// Drives the loop as a page does: Drive only keeps the frame and the finish, and the test calls
/// the frame as the page's animation frames would.
class PageLikeClock final : public eng::FrameClock {
 public:
  double Step() override { return 0.02; }
  int Drive(const std::function<bool()>& frame, const std::function<int()>& finish) override {
    _frame = frame;
    _finish = finish;
    return -1;
  }
  /// Animation frames until the loop says it is over; the finish's value.
  int RunToEnd(int most = 1000) {
    for (int i = 0; i < most; i++)
      if (!_frame()) return _finish();
    return -2;
  }

 private:
  std::function<bool()> _frame;
  std::function<int()> _finish;
};

struct Fixture {
  TestEngine t;
  std::vector<double> steps;
  Fixture() {
    t.engine->AddSystem(std::make_unique<StepLog>(steps));
    t.Load([](eng::Scene&) {});
  }
};

// A watched record's steps run the engine's frames exactly, two a frame at double speed, and when
// they run out the playback ends with one frame of the clock's own: for a loop on a fixed step
// and for one driven by the page's animation frames alike.
TEST(FrameLoop, AWatchedRecordRunsOnItsOwnStepsWhoeverDrivesTheFrames) {
  struct Case {
    const char* what;
    bool page;
    int speed;
    std::vector<double> expected;
  };
  const double own = 1.0 / 60.0;
  for (const Case& c : std::vector<Case>{
           {"fixed step, 1x", false, 1, {0.011, 0.023, 0.031, own, own}},
           {"fixed step, 2x", false, 2, {0.011, 0.023, 0.031, own, own, own}},
           {"page, 1x", true, 1, {0.011, 0.023, 0.031, 0.02, 0.02}},
           {"page, 2x", true, 2, {0.011, 0.023, 0.031, 0.02, 0.02, 0.02}},
       }) {
    SCOPED_TRACE(c.what);
    Fixture f;
    FakeFeed feed;
    feed.speed = c.speed;
    feed.steps = {0.011, 0.023, 0.031};
    eng::FixedStepClock fixed;
    PageLikeClock page;
    eng::RecordClock clock(c.page ? static_cast<eng::FrameClock&>(page) : fixed, feed);
    eng::LoopOptions options;
    // 1x: three recorded frames, the one that finds none left, one more. 2x: two frames of two,
    // the third finds none left (and plays one of its own), two more.
    options.frames = c.speed == 1 ? 5 : 4;
    options.finish = [] { return 7; };
    int status = eng::RunLoop(*f.t.engine, clock, options);
    if (c.page) {
      EXPECT_EQ(status, -1) << "the page's clock returns at once";
      EXPECT_TRUE(f.steps.empty());
      status = page.RunToEnd();
    }
    EXPECT_EQ(status, 7);
    EXPECT_EQ(f.steps, c.expected);
    EXPECT_EQ(feed.ranOut, 1);
  }
}

// The loop ends before a frame once its frames ran, the engine stops or the caller's stop says so;
// the caller's after-frame work follows each frame.
TEST(FrameLoop, TheLoopEndsOnItsCountTheEnginesQuitOrTheCallersStop) {
  struct Case {
    const char* what;
    long frames;
    int quitAfter;  // the game quits in this frame (0: never)
    int stopAfter;  // the caller's stop answers true after this many frames (0: never)
    int expected;
  };
  for (const Case& c : std::vector<Case>{
           {"count", 4, 0, 0, 4},
           {"no frames", 0, 0, 0, 0},
           {"engine quits", -1, 3, 0, 3},
           {"caller stops", -1, 0, 2, 2},
           {"count first", 1, 0, 2, 1},
       }) {
    SCOPED_TRACE(c.what);
    Fixture f;
    eng::FixedStepClock clock;
    int after = 0;
    eng::LoopOptions options;
    options.frames = c.frames;
    options.stop = [&] { return c.stopAfter > 0 && after >= c.stopAfter; };
    options.afterFrame = [&] {
      after++;
      if (after == c.quitAfter) f.t.engine->Quit();
    };
    EXPECT_EQ(eng::RunLoop(*f.t.engine, clock, options), 0);
    EXPECT_EQ(static_cast<int>(f.steps.size()), c.expected);
    EXPECT_EQ(after, c.expected);
  }
}

// Real time between frames in whole microseconds; the first frame and a stall count as 1/60 s
// (a stall to the microsecond, as a record keeps it); each frame is paced to what is left of the
// frame rate's budget, and not at all without a rate.
TEST(FrameLoop, TheRealTimeClockStepsInMicrosecondsAndPacesToTheFrameRate) {
  std::deque<double> times;
  std::vector<double> slept;
  eng::RealTimeClock::Source source{[&] {
                                      double t = times.front();
                                      times.pop_front();
                                      return t;
                                    },
                                    [&](double s) { slept.push_back(s); }};
  int fps = 50;  // a budget of 0.02 s a frame
  eng::RealTimeClock clock([&] { return fps; }, source);
  // Each paced frame reads the time when it begins (Step) and when it paces.
  times = {10.0, 10.005, 10.0200004, 10.021, 10.5201, 10.53, 10.54, 10.56};
  EXPECT_EQ(clock.Step(), 1.0 / 60.0);
  clock.Pace();
  EXPECT_EQ(clock.Step(), 0.02);
  clock.Pace();
  EXPECT_EQ(clock.Step(), std::round(1e6 / 60.0) / 1e6) << "a stall of 0.5 s";
  clock.Pace();
  fps = 0;
  EXPECT_DOUBLE_EQ(clock.Step(), 0.0199);
  clock.Pace();
  EXPECT_EQ(times.size(), 1u) << "a clock without a rate reads no time to pace";
  ASSERT_EQ(slept.size(), 3u);
  EXPECT_NEAR(slept[0], 0.015, 1e-9);
  EXPECT_NEAR(slept[1], 0.0190004, 1e-9);
  EXPECT_NEAR(slept[2], 0.0101, 1e-9);
  // A frame that took longer than its budget waits for nothing.
  fps = 50;
  times = {10.60, 10.65};
  clock.Step();
  clock.Pace();
  EXPECT_EQ(slept.size(), 3u);
}

}  // namespace
