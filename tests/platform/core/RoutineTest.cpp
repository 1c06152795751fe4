// Timed routines and delayed calls: scaled game time, owners deactivated or destroyed while a
// routine waits, chains that start the next step, end of frame, routines awaiting routines,
// waiting on a condition and waiting in unscaled time.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestEngine.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Log.h"

namespace {

// Counts the FrameGuard objects alive now. A routine that keeps one as a local holds it in its
// coroutine frame, so the count drops when the body ends and also when a waiting frame is
// destroyed. The counter is shared by the tests in this file, which compare it with absolute
// numbers, so a frame leaked in one test would upset the next.
int gAlive = 0;
struct FrameGuard {
  FrameGuard() { gAlive++; }
  ~FrameGuard() { gAlive--; }
};

struct Waiter : eng::Behaviour {
  ENG_COMPONENT(Waiter)
 public:
  // EndOfFrame pushes negated frame numbers here, so its wakes can't be mistaken for those of
  // WaitOnce.
  std::vector<long> wokeAt;  // frame numbers at which waits ended
  int steps = 0;
  int invoked = 0;

  // Registers Ping under a string name, the name that Invoke("Ping") looks up. "Pong" is left
  // unregistered on purpose for the failing case.
  void Fields(eng::FieldVisitor& v) override { v.Op<&Waiter::Ping>("Ping"); }
  void Ping() { invoked++; }

  eng::Routine WaitOnce(float seconds) {
    // Built when the body starts and held across the wait, so gAlive shows whether this frame
    // still exists.
    FrameGuard guard;
    co_await eng::WaitForSeconds(seconds);
    wokeAt.push_back(time().frameCount());
  }
  // A chain: each step waits 0.1 s and starts the next while time remains.
  eng::Routine Tick(float remaining) {
    co_await eng::WaitForSeconds(0.1f);
    steps++;
    remaining -= 0.1f;
    // The next step is a new routine started by the one that is ending, so `remaining` travels by
    // value. Starting a routine from inside a resumed one has to work for the chain to go on.
    if (remaining > 0) StartCoroutine(Tick(remaining));
  }
  eng::Routine EndOfFrame() {
    co_await eng::WaitForEndOfFrame();
    wokeAt.push_back(-time().frameCount());
  }
};

struct ScaleCase {
  float scale;
  int frames;
  // Frames counted from the one in which the routine was started, not an absolute frame number.
  long expectedWake;  // -1: never
};

class RoutineScale : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(RoutineScale, WaitsCountScaledGameTime) {
  const auto& c = GetParam();
  TestEngine t;
  Waiter* w = nullptr;
  t.Load([&](eng::Scene& s) { w = s.CreateObject("w")->AddComponent<Waiter>(); });
  t.context().time().SetTimeScale(c.scale);
  t.Frames(1);
  // Taken between frames, after the first one has run, so the wake frame minus this is the number
  // of frames the wait lasted.
  long started = t.context().time().frameCount();
  w->StartCoroutine(w->WaitOnce(0.1f));
  // At scale 0.65 a frame adds 0.65/60, about 0.0108 s. Nine frames give 0.0975 s, still short of
  // 0.1, so the tenth wakes the routine. At scale 0 the 600 frames are ten seconds of unscaled
  // time, and none of it may count.
  t.Frames(c.frames);
  t.context().time().SetTimeScale(1);
  if (c.expectedWake < 0) {
    EXPECT_TRUE(w->wokeAt.empty());
  } else {
    ASSERT_EQ(w->wokeAt.size(), 1u);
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
  // One already, before a frame has run: StartCoroutine runs the body up to its first wait.
  EXPECT_EQ(gAlive, 1);
  t.Frames(2);
  w->gameObject()->SetActive(false);
  // Checked without running a frame in between, so deactivation itself must free the routine and
  // not leave it for the next update.
  EXPECT_EQ(gAlive, 0) << "a stopped routine's frame is freed";
  w->gameObject()->SetActive(true);
  // Far more than the six frames the wait needed, so a routine merely paused by the deactivation
  // would show up here.
  t.Frames(30);
  EXPECT_TRUE(w->wokeAt.empty()) << "a stopped routine never resumes";

  // Destroying the owner frees a waiting routine too.
  w->StartCoroutine(w->WaitOnce(5.0f));
  EXPECT_EQ(gAlive, 1);
  t.scene().Destroy(w->gameObject());
  // Destruction is given a frame to take effect before the count is read.
  t.Frames(1);
  EXPECT_EQ(gAlive, 0);
}

TEST(Routines, RefusedOnAnInactiveObject) {
  TestEngine t;
  Waiter* w = nullptr;
  t.Load([&](eng::Scene& s) { w = s.CreateObject("w")->AddComponent<Waiter>(); });
  w->gameObject()->SetActive(false);
  eng::LogCapture log;
  // The argument is evaluated first, so a Routine already exists when StartCoroutine refuses it.
  // The zero count below shows that no body is left holding its guard.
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
  // Each 0.1 s step takes six frames, and the next wait begins in the frame the last one ended.
  // Steps therefore land on frames 6, 12 and so on up to 54, and the tenth is due on frame 60, one
  // after this.
  t.Frames(59);
  EXPECT_EQ(w->steps, 9);
  t.Frames(100);
  EXPECT_GE(w->steps, 10);
  EXPECT_LE(w->steps, 11) << "float steps of 0.1 may leave a sliver for one more step";

  // Started between frames, so the end it waits for is that of the next frame to run.
  w->StartCoroutine(w->EndOfFrame());
  EXPECT_TRUE(w->wokeAt.empty());
  t.Frames(1);
  ASSERT_EQ(w->wokeAt.size(), 1u);
  // The frame number has not advanced since the routine woke, so equal numbers prove it resumed
  // before that frame was over.
  EXPECT_EQ(w->wokeAt[0], -t.context().time().frameCount()) << "resumed within the same frame";
}

TEST(Invoke, CallsANamedOperationAfterTheDelayButNotOnADestroyedOwner) {
  TestEngine t;
  Waiter* w = nullptr;
  Waiter* doomed = nullptr;
  t.Load([&](eng::Scene& s) {
    w = s.CreateObject("w")->AddComponent<Waiter>();
    doomed = s.CreateObject("doomed")->AddComponent<Waiter>();
  });
  // One second is 60 frames: nothing after 59, and one call by frame 61, which leaves a frame of
  // slack for rounding.
  w->Invoke("Ping", 1.0f);
  doomed->Invoke("Ping", 0.05f);
  // Destroyed before its 0.05 s, or three frames, are up. The pointer must not be used from here
  // on, so this half of the test passes by running the frames below without trouble.
  t.scene().Destroy(doomed->gameObject());
  t.Frames(59);
  EXPECT_EQ(w->invoked, 0);
  t.Frames(2);
  EXPECT_EQ(w->invoked, 1);
  eng::LogCapture log;
  w->Invoke("Pong", 0.1f);
  // Counted right after the call with no frame run, so an unknown name is reported by Invoke
  // itself and not when the delay ends.
  EXPECT_EQ(log.Count("Pong"), 1);
}

// Routines that await routines. Each step is traced as "name@frames since the start".
struct Nest : eng::Behaviour {
  ENG_COMPONENT(Nest)
 public:
  std::vector<std::string> trace;
  // Frame number that Mark subtracts, so traces don't depend on how many frames the setup ran.
  long origin = 0;
  bool ready = false;
  long readyAt = -1;  // Update sets `ready` from this frame on
  int checks = 0;

  // Recomputed every frame, so moving readyAt into the future turns `ready` false again, but not
  // before the next Update. A negative readyAt means it does not become ready.
  void Update() override { ready = readyAt >= 0 && time().frameCount() >= readyAt; }
  void Mark(const char* what) { trace.push_back(std::string(what) + "@" + std::to_string(time().frameCount() - origin)); }

  eng::Routine Leaf(float seconds) {
    FrameGuard guard;
    Mark("leaf");
    // With zero seconds there is no await, so the routine ends without ever suspending. That is
    // the "ends at once" case its parents have to cope with.
    if (seconds > 0) co_await eng::WaitForSeconds(seconds);
    Mark("leaf end");
  }
  eng::Routine Middle(float seconds) {
    FrameGuard guard;
    Mark("mid");
    co_await Leaf(seconds);
    Mark("mid resumed");
    co_await eng::WaitForSeconds(0.1f);
    Mark("mid end");
  }
  eng::Routine Top(int levels, float seconds) {
    FrameGuard guard;
    Mark("top");
    // Three levels go through Middle to Leaf; other values go straight to Leaf.
    if (levels == 3) co_await Middle(seconds);
    else co_await Leaf(seconds);
    Mark("top end");
  }
  eng::Routine ManyAtOnce(int count) {
    // Each Leaf ends before its await could suspend, so the loop runs through inside
    // StartCoroutine.
    for (int i = 0; i < count; i++) co_await Leaf(0);
    Mark("many end");
  }
  eng::Routine UntilReady() {
    FrameGuard guard;
    co_await eng::WaitUntil([this] {
      // Counts how often the engine asks, which lets a test tell one check a frame from more.
      checks++;
      return ready;
    });
    Mark("ready");
  }
  eng::Routine UntilStopsItself() {
    FrameGuard guard;
    co_await eng::WaitUntil([this] {
      // Stops the routine while its own predicate is being evaluated, then still returns true. The
      // engine must notice the stop and not resume a frame that is gone.
      if (ready) StopAllCoroutines();
      return ready;
    });
    Mark("never");
  }
  eng::Routine Realtime(float seconds) {
    co_await eng::WaitForSecondsRealtime(seconds);
    Mark("real");
  }
  eng::Routine Scaled(float seconds) {
    co_await eng::WaitForSeconds(seconds);
    Mark("scaled");
  }
};

struct NestFixture {
  TestEngine t;
  Nest* n = nullptr;
  NestFixture() {
    t.Load([&](eng::Scene& s) { n = s.CreateObject("n")->AddComponent<Nest>(); });
    // Runs one frame before the origin is taken, so "@1" is the first frame a test runs itself.
    t.Frames(1);
    n->origin = t.context().time().frameCount();
  }
};

struct NestCase {
  const char* name;
  int levels;
  float seconds;
  // The expected marks in order. In a three-level chain with a 0.1 s leaf, Leaf ends at frame 6,
  // Middle resumes in that same frame and waits six more, and Middle and Top both end at 12.
  std::vector<std::string> trace;
};

class NestedRoutines : public ::testing::TestWithParam<NestCase> {};

TEST_P(NestedRoutines, TheParentGoesOnInTheFrameItsChildEnds) {
  const auto& c = GetParam();
  NestFixture f;
  f.n->StartCoroutine(f.n->Top(c.levels, c.seconds));
  f.t.Frames(30);
  EXPECT_EQ(f.n->trace, c.trace);
  EXPECT_EQ(gAlive, 0) << "every frame of the chain is freed";
}

// 0.1 s is six frames; "@0" is within StartCoroutine itself, before any frame ran.
INSTANTIATE_TEST_SUITE_P(
    Chains, NestedRoutines,
    ::testing::Values(
        NestCase{"ChildWaits", 2, 0.1f, {"top@0", "leaf@0", "leaf end@6", "top end@6"}},
        NestCase{"ChildEndsAtOnce", 2, 0.0f, {"top@0", "leaf@0", "leaf end@0", "top end@0"}},
        NestCase{"ThreeLevels", 3, 0.1f,
                 {"top@0", "mid@0", "leaf@0", "leaf end@6", "mid resumed@6", "mid end@12", "top end@12"}},
        NestCase{"ThreeLevelsAtOnce", 3, 0.0f,
                 {"top@0", "mid@0", "leaf@0", "leaf end@0", "mid resumed@0", "mid end@6", "top end@6"}}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(NestedRoutines, ChildrenThatEndAtOnceReuseTheirFrames) {
  NestFixture f;
  f.n->StartCoroutine(f.n->ManyAtOnce(2));  // warms the pool for this chain's frame sizes
  // Measured after a short run of the same chain, so later growth can only come from frames that
  // were not reused.
  size_t pooled = eng::RoutinePoolBytes();
  f.n->trace.clear();
  f.n->StartCoroutine(f.n->ManyAtOnce(20000));  // deep enough to overflow the stack if each one nested
  // Two marks for each Leaf plus the final "many end" make 40001.
  EXPECT_EQ(f.n->trace.size(), 2 * 20000u + 1);
  EXPECT_EQ(f.n->trace.back(), "many end@0");
  EXPECT_EQ(eng::RoutinePoolBytes(), pooled);
}

enum class StopBy { StopCoroutine, StopAll, Deactivate, Destroy };

class StopNested : public ::testing::TestWithParam<StopBy> {};

TEST_P(StopNested, StoppingTheParentWhileTheChildWaitsStopsAndFreesBoth) {
  NestFixture f;
  // Five seconds are 300 frames, so the leaf is still waiting when the chain is stopped. The 600
  // frames run later would be enough for a surviving wait to end.
  eng::RoutineId id = f.n->StartCoroutine(f.n->Top(3, 5.0f));
  f.t.Frames(2);
  // Top, Middle and Leaf hold one guard each.
  ASSERT_EQ(gAlive, 3);
  switch (GetParam()) {
    case StopBy::StopCoroutine: f.n->StopCoroutine(id); break;
    case StopBy::StopAll: f.n->StopAllCoroutines(); break;
    case StopBy::Deactivate: f.n->gameObject()->SetActive(false); break;
    case StopBy::Destroy: f.t.scene().Destroy(f.n->gameObject()); break;
  }
  f.t.Frames(1);
  EXPECT_EQ(gAlive, 0);
  // The component went with its object, so it must not be touched below.
  if (GetParam() == StopBy::Destroy) return;
  f.n->gameObject()->SetActive(true);
  f.t.Frames(600);
  EXPECT_EQ(f.n->trace, (std::vector<std::string>{"top@0", "mid@0", "leaf@0"})) << "nothing resumes";
}

INSTANTIATE_TEST_SUITE_P(Ways, StopNested,
                         ::testing::Values(StopBy::StopCoroutine, StopBy::StopAll, StopBy::Deactivate, StopBy::Destroy));

TEST(WaitUntil, ResumesInTheFirstFrameThePredicateHolds) {
  NestFixture f;
  f.n->readyAt = f.n->origin + 4;
  f.n->StartCoroutine(f.n->UntilReady());
  EXPECT_EQ(f.n->checks, 1) << "checked once at the await";
  f.t.Frames(10);
  EXPECT_EQ(f.n->trace, (std::vector<std::string>{"ready@4"})) << "Update set it; the routines run after Update";
  // The check at the await and those in frames 1 to 4 make five. The six frames after that add
  // none.
  EXPECT_EQ(f.n->checks, 5) << "once at the await, then once a frame until it held";
  EXPECT_EQ(gAlive, 0);

  // Already true: goes on at once, without waiting a frame.
  f.n->trace.clear();
  // readyAt still lies in the past and ten frames have run, hence "@10".
  f.n->StartCoroutine(f.n->UntilReady());
  EXPECT_EQ(f.n->trace, (std::vector<std::string>{"ready@10"}));

  // Held at time scale 0 too: it waits on a condition, not on time.
  f.t.context().time().SetTimeScale(0);
  f.n->trace.clear();
  f.n->readyAt = f.t.context().time().frameCount() + 3;
  // Lets Update turn `ready` false before the routine starts. Without this frame the old true
  // value would let it through at once, at "@10" instead of "@13".
  f.t.Frames(1);
  f.n->StartCoroutine(f.n->UntilReady());
  f.t.Frames(5);
  f.t.context().time().SetTimeScale(1);
  EXPECT_EQ(f.n->trace, (std::vector<std::string>{"ready@13"}));
}

TEST(WaitUntil, APredicateThatStopsItsOwnRoutineIsSafe) {
  NestFixture f;
  f.n->readyAt = f.n->origin + 2;
  f.n->StartCoroutine(f.n->UntilStopsItself());
  // `ready` turns true in the second frame, where the predicate stops the routine. The third would
  // show a late resume.
  f.t.Frames(3);
  EXPECT_EQ(gAlive, 0);
  EXPECT_TRUE(f.n->trace.empty());
}

TEST(WaitForSecondsRealtime, CountsTheFramesUnscaledTimeWhileTheGameIsPaused) {
  for (float scale : {0.0f, 0.65f, 2.0f}) {
    NestFixture f;
    f.t.context().time().SetTimeScale(scale);
    f.n->StartCoroutine(f.n->Realtime(0.1f));
    f.n->StartCoroutine(f.n->Scaled(0.1f));
    f.t.Frames(6);
    f.t.context().time().SetTimeScale(1);
    if (scale == 0) {
      EXPECT_EQ(f.n->trace, (std::vector<std::string>{"real@6"})) << "the scaled wait is held";
    } else {
      // Only the last mark is compared, because the scaled wait differs: at scale 2 it ends at
      // frame 3, ahead of the real one, and at 0.65 it would need ten frames and has not ended
      // yet.
      EXPECT_EQ(f.n->trace.back(), "real@6") << scale;
    }
  }
}

}  // namespace
