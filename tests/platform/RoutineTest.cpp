// Timed routines and delayed calls: scaled game time, owners deactivated or destroyed while a
// routine waits, chains that start the next step, end of frame.
#include <gtest/gtest.h>

#include <vector>

#include "TestEngine.h"
#include "platform/Behaviour.h"
#include "platform/Log.h"

namespace {

// Shared by all tests here and compared with exact numbers, so each test must leave it at 0 for
// the next.
int gAlive = 0;
// As a local of a coroutine it lives in the coroutine's frame. Its destructor runs when the body
// finishes or when a suspended frame is destroyed, so gAlive shows leaked frames.
struct FrameGuard {
  FrameGuard() { gAlive++; }
  ~FrameGuard() { gAlive--; }
};

struct Waiter : eng::Behaviour {
  ENG_COMPONENT(Waiter)
 public:
  std::vector<long> wokeAt;  // frame numbers at which waits ended
  int steps = 0;
  int invoked = 0;

  // Invoke looks operations up by the name given here. "Pong" has no entry, which is what the log
  // check in the Invoke test relies on.
  void Fields(eng::FieldVisitor& v) override { v.Op<&Waiter::Ping>("Ping"); }
  void Ping() { invoked++; }

  eng::Routine WaitOnce(float seconds) {
    FrameGuard guard;
    co_await eng::WaitForSeconds(seconds);
    wokeAt.push_back(eng::Time::frameCount());
  }
  // A chain: each step waits 0.1 s and starts the next while time remains.
  eng::Routine Tick(float remaining) {
    co_await eng::WaitForSeconds(0.1f);
    steps++;
    remaining -= 0.1f;
    // The next step is a routine of its own, not a child that is awaited, so this one ends without
    // waiting for it.
    if (remaining > 0) StartCoroutine(Tick(remaining));
  }
  eng::Routine EndOfFrame() {
    co_await eng::WaitForEndOfFrame();
    // Stored negated, so a wake at the end of a frame can't pass for a timed one in the same list.
    wokeAt.push_back(-eng::Time::frameCount());
  }
};

struct ScaleCase {
  float scale;
  int frames;
  long expectedWake;  // -1: never
};

class RoutineScale : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(RoutineScale, WaitsCountScaledGameTime) {
  const auto& c = GetParam();
  TestEngine t;
  Waiter* w = nullptr;
  t.Load([&](eng::Scene& s) { w = s.CreateObject("w")->AddComponent<Waiter>(); });
  eng::Time::SetTimeScale(c.scale);
  t.Frames(1);
  long started = eng::Time::frameCount();
  w->StartCoroutine(w->WaitOnce(0.1f));
  t.Frames(c.frames);
  // The scale is global, so it is reset before the checks: a failed ASSERT returns at once and
  // would leave it changed for later tests.
  eng::Time::SetTimeScale(1);
  if (c.expectedWake < 0) {
    EXPECT_TRUE(w->wokeAt.empty());
  } else {
    ASSERT_EQ(w->wokeAt.size(), 1u);
    // At scale 0.65 a frame adds about 0.01083 s: nine frames give 0.0975 s, still short of 0.1,
    // and the tenth gives 0.1083 s.
    EXPECT_EQ(w->wokeAt[0] - started, c.expectedWake);
  }
}

// 0.1 s at 1/60 s frames: six frames at full speed (the float sum of six frames would be short of
// 0.1 and wake a frame late), ten at 0.65, never at 0.
INSTANTIATE_TEST_SUITE_P(Scales, RoutineScale,
                         ::testing::Values(ScaleCase{1.0f, 20, 6}, ScaleCase{0.65f, 20, 10},
                                           ScaleCase{0.0f, 600, -1}));

TEST(Routines, StopForGoodWhenTheOwnerIsDeactivatedAndAreFreedWithIt) {
  TestEngine t;
  Waiter* w = nullptr;
  t.Load([&](eng::Scene& s) { w = s.CreateObject("w")->AddComponent<Waiter>(); });
  t.Frames(1);
  w->StartCoroutine(w->WaitOnce(0.1f));
  // No frame has run since the start, so the body must have run up to its first wait inside
  // StartCoroutine.
  EXPECT_EQ(gAlive, 1);
  t.Frames(2);
  w->gameObject()->SetActive(false);
  // Checked before another frame runs: deactivating has to free the waiting routine at once, not
  // at the next update.
  EXPECT_EQ(gAlive, 0) << "a stopped routine's frame is freed";
  w->gameObject()->SetActive(true);
  // Thirty frames are well past the six the wait needed, so a routine that had merely been paused
  // would show up here.
  t.Frames(30);
  EXPECT_TRUE(w->wokeAt.empty()) << "a stopped routine never resumes";

  // Destroying the owner frees a waiting routine too.
  w->StartCoroutine(w->WaitOnce(5.0f));
  EXPECT_EQ(gAlive, 1);
  t.scene().Destroy(w->gameObject());
  t.Frames(1);
  EXPECT_EQ(gAlive, 0);
}

TEST(Routines, RefusedOnAnInactiveObject) {
  TestEngine t;
  Waiter* w = nullptr;
  t.Load([&](eng::Scene& s) { w = s.CreateObject("w")->AddComponent<Waiter>(); });
  w->gameObject()->SetActive(false);
  eng::LogCapture log;
  EXPECT_FALSE(w->StartCoroutine(w->WaitOnce(0.1f)));
  EXPECT_EQ(log.Count("not active"), 1);
  EXPECT_EQ(gAlive, 0);
}

TEST(Routines, ChainsRunEveryStepAndEndOfFrameWaitsForTheDrawnFrame) {
  TestEngine t;
  Waiter* w = nullptr;
  t.Load([&](eng::Scene& s) { w = s.CreateObject("w")->AddComponent<Waiter>(); });
  t.Frames(1);
  w->StartCoroutine(w->Tick(1.0f));
  // Steps end every six frames, so nine are done by frame 54 and the tenth is due at frame 60.
  t.Frames(59);
  EXPECT_EQ(w->steps, 9);
  t.Frames(100);
  EXPECT_GE(w->steps, 10);
  EXPECT_LE(w->steps, 11) << "float steps of 0.1 may leave a sliver for one more step";

  w->StartCoroutine(w->EndOfFrame());
  EXPECT_TRUE(w->wokeAt.empty());
  t.Frames(1);
  ASSERT_EQ(w->wokeAt.size(), 1u);
  EXPECT_EQ(w->wokeAt[0], -eng::Time::frameCount()) << "resumed within the same frame";
}

TEST(Invoke, CallsANamedOperationAfterTheDelayButNotOnADestroyedOwner) {
  TestEngine t;
  Waiter* w = nullptr;
  Waiter* doomed = nullptr;
  t.Load([&](eng::Scene& s) {
    w = s.CreateObject("w")->AddComponent<Waiter>();
    doomed = s.CreateObject("doomed")->AddComponent<Waiter>();
  });
  w->Invoke("Ping", 1.0f);
  // Due after three frames, well within the 59 run below, so a call that outlived its owner would
  // have had its chance to fire.
  doomed->Invoke("Ping", 0.05f);
  t.scene().Destroy(doomed->gameObject());
  t.Frames(59);
  EXPECT_EQ(w->invoked, 0);
  // One second is 60 frames. The second extra frame leaves room for rounding in the summed time.
  t.Frames(2);
  EXPECT_EQ(w->invoked, 1);
  eng::LogCapture log;
  w->Invoke("Pong", 0.1f);
  EXPECT_EQ(log.Count("Pong"), 1);
}

}  // namespace
