// Animation state machines: keyed properties, transitions, events and the animation module.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "TestEngine.h"
#include "platform/anim/Animator.h"
#include "platform/core/Colored.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

namespace {

using eng::AnimationClip;
using eng::AnimationTrack;
using eng::AnimatorController;
using eng::AnimProperty;
using eng::Animator;
using eng::GameObject;
using eng::Vector3;

/// A tinted thing that also records the animation events it receives.
struct Probe : eng::Behaviour, eng::Colored {
  ENG_COMPONENT(Probe)
 public:
  eng::Color tint{0.1f, 0.2f, 0.3f, 0.4f};
  std::vector<int> hits;
  int pings = 0;

  eng::Color color() const override { return tint; }
  void SetColor(eng::Color c) override { tint = c; }
  void Hit(int n) { hits.push_back(n); }
  void Ping() { pings++; }
  void Fields(eng::FieldVisitor& v) override {
    v.Op<&Probe::Hit>("Hit");
    v.Op<&Probe::Ping>("Ping");
  }
};

using Controller = std::shared_ptr<AnimatorController>;

Controller OneState(AnimationClip clip) {
  auto c = std::make_shared<AnimatorController>();
  c->defaultState = clip.name;
  c->states.push_back(std::move(clip));
  return c;
}

/// "Hero" with a child "Body" (probe) and a grandchild "Body/Tip", animated by `controller`.
struct Rig {
  TestEngine t;
  GameObject* hero = nullptr;
  GameObject* body = nullptr;
  GameObject* tip = nullptr;
  Probe* heroProbe = nullptr;
  Probe* bodyProbe = nullptr;
  Animator* anim = nullptr;

  explicit Rig(Controller controller) {
    eng::AddAnimation(*t.engine);
    t.Load([&](eng::Scene& s) {
      hero = s.CreateObject("Hero");
      heroProbe = hero->AddComponent<Probe>();
      body = s.CreateObject("Body", hero->transform());
      body->transform()->SetLocalPosition({3, 4, 0});
      body->transform()->SetLocalScale({2, 2, 1});
      bodyProbe = body->AddComponent<Probe>();
      tip = s.CreateObject("Tip", body->transform());
      anim = hero->AddComponent<Animator>();
      anim->controller = controller;
    });
  }
};

TEST(Animator, PlayEntersAtOnceAndRestartsTheCurrentState) {
  Rig r(OneState({"Move", 1, false, {{"Body", AnimProperty::PositionX, {{0, 0}, {1, 10}}}}, {}}));
  EXPECT_EQ(r.anim->currentState(), "Move");
  EXPECT_FLOAT_EQ(r.body->transform()->localPosition().x, 0);  // the first frame shows on entry

  r.t.Frames(30);
  EXPECT_NEAR(r.body->transform()->localPosition().x, 5, 1e-3);
  r.anim->Play("Move");
  EXPECT_FLOAT_EQ(r.anim->stateTime(), 0);
  EXPECT_FLOAT_EQ(r.body->transform()->localPosition().x, 0);
  r.anim->Play("Move", 0.25f);
  EXPECT_FLOAT_EQ(r.body->transform()->localPosition().x, 2.5f);

  // A clip that does not loop holds its last frame.
  r.t.Frames(120);
  EXPECT_FLOAT_EQ(r.anim->stateTime(), 1);
  EXPECT_FLOAT_EQ(r.body->transform()->localPosition().x, 10);
}

struct TrackCase {
  const char* name;
  AnimationTrack track;
  int frames;
  // What the whole rig looks like afterwards: only the keyed property may differ from the start.
  Vector3 bodyPosition{3, 4, 0};
  Vector3 bodyScale{2, 2, 1};
  eng::Color bodyTint{0.1f, 0.2f, 0.3f, 0.4f};
  bool bodyActive = true;
  Vector3 heroPosition{};
  Vector3 tipScale{1, 1, 1};
};

void PrintTo(const TrackCase& c, std::ostream* os) { *os << c.name; }

class AnimatorTrack : public ::testing::TestWithParam<TrackCase> {};

TEST_P(AnimatorTrack, KeysOnlyTheirPropertyOfTheirTarget) {
  const TrackCase& c = GetParam();
  Rig r(OneState({"S", 1, false, {c.track}, {}}));
  r.t.Frames(c.frames);
  auto near = [](Vector3 a, Vector3 b) { return std::abs(a.x - b.x) < 1e-3f && std::abs(a.y - b.y) < 1e-3f && a.z == b.z; };
  EXPECT_TRUE(near(r.body->transform()->localPosition(), c.bodyPosition));
  EXPECT_TRUE(near(r.body->transform()->localScale(), c.bodyScale));
  EXPECT_TRUE(near(r.hero->transform()->localPosition(), c.heroPosition));
  EXPECT_TRUE(near(r.tip->transform()->localScale(), c.tipScale));
  eng::Color tint = r.bodyProbe->tint;
  EXPECT_NEAR(tint.r, c.bodyTint.r, 1e-3);
  EXPECT_NEAR(tint.g, c.bodyTint.g, 1e-3);
  EXPECT_NEAR(tint.b, c.bodyTint.b, 1e-3);
  EXPECT_NEAR(tint.a, c.bodyTint.a, 1e-3);
  EXPECT_EQ(r.body->activeSelf(), c.bodyActive);
}

std::vector<TrackCase> TrackCases() {
  using P = AnimProperty;
  std::vector<TrackCase> cases;
  auto add = [&](const char* name, AnimationTrack track, int frames) -> TrackCase& {
    cases.push_back({name, std::move(track), frames});
    return cases.back();
  };
  // 15 frames = a quarter of the clip.
  add("position y of a child, between keys", {"Body", P::PositionY, {{0, 0}, {0.5f, 2}}}, 15).bodyPosition = {3, 1, 0};
  add("position x of the animated object itself", {"", P::PositionX, {{0, -1}, {1, 1}}}, 15).heroPosition = {-0.5f, 0, 0};
  add("scale x of a grandchild, clamped after the last key", {"Body/Tip", P::ScaleX, {{0, 1}, {0.1f, 3}}}, 15).tipScale = {3, 1, 1};
  add("scale y held at the first key before it", {"Body", P::ScaleY, {{0.5f, 5}, {1, 6}}}, 15).bodyScale = {2, 5, 1};
  add("alpha of the child's tint", {"Body", P::ColorA, {{0, 0}, {0.5f, 1}}}, 15).bodyTint = {0.1f, 0.2f, 0.3f, 0.5f};
  add("red of the child's tint", {"Body", P::ColorR, {{0, 1}, {1, 1}}}, 15).bodyTint = {1, 0.2f, 0.3f, 0.4f};
  add("active steps: still on before the off key", {"Body", P::Active, {{0, 1}, {0.3f, 0}}}, 15);
  add("active steps: off once the key is passed", {"Body", P::Active, {{0, 1}, {0.2f, 0}}}, 15).bodyActive = false;
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Properties, AnimatorTrack, ::testing::ValuesIn(TrackCases()),
                         [](const auto& param) {
                           std::string n = param.param.name;
                           for (char& ch : n)
                             if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return n;
                         });

Controller IdleJump() {
  auto c = std::make_shared<AnimatorController>();
  c->states = {{"Idle", 1, true, {}, {}}, {"Jump", 0.1f, false, {}, {{0, "Ping", {}}}}};
  c->defaultState = "Idle";
  c->bools = {"flying"};
  c->triggers = {"jump"};
  return c;
}

TEST(Animator, FlagTransitionWaitsForTheFlag) {
  Controller c = IdleJump();
  c->transitions.push_back({"Idle", "Jump", {{"flying", false, true}}, 0});
  Rig r(c);
  r.t.Frames(10);
  EXPECT_EQ(r.anim->currentState(), "Idle");
  r.anim->SetBool("flying", true);
  EXPECT_TRUE(r.anim->GetBool("flying"));
  r.t.Frames(1);
  EXPECT_EQ(r.anim->currentState(), "Jump");
}

TEST(Animator, TriggerFiresOneTransitionAndIsConsumed) {
  Controller c = IdleJump();
  c->transitions.push_back({"Idle", "Jump", {{"jump", true}}, 0});
  c->transitions.push_back({"Jump", "Idle", {}, 1});
  Rig r(c);
  r.anim->SetTrigger("jump");
  r.t.Frames(1);
  EXPECT_EQ(r.anim->currentState(), "Jump");
  r.t.Frames(30);  // Jump ends, back to Idle; the trigger must not take it to Jump again
  EXPECT_EQ(r.anim->currentState(), "Idle");
  EXPECT_EQ(r.heroProbe->pings, 1);  // Jump's event at its start fired on the one entry

  // A reset trigger never fires.
  r.anim->SetTrigger("jump");
  r.anim->ResetTrigger("jump");
  r.t.Frames(5);
  EXPECT_EQ(r.anim->currentState(), "Idle");
}

struct ExitCase {
  const char* name;
  bool loop;
  float exitTime;
  int framesBefore;  // still in A after this many frames
  int framesAfter;   // in B after this many
};

void PrintTo(const ExitCase& c, std::ostream* os) { *os << c.name; }

class AnimatorExitTime : public ::testing::TestWithParam<ExitCase> {};

TEST_P(AnimatorExitTime, TransitionWithoutConditionsWaitsForTheExitTime) {
  const ExitCase& e = GetParam();
  auto c = std::make_shared<AnimatorController>();
  c->states = {{"A", 0.5f, e.loop, {}, {}}, {"B", 1, true, {}, {}}};
  c->defaultState = "A";
  c->transitions.push_back({"A", "B", {}, e.exitTime});
  Rig r(c);
  r.t.Frames(e.framesBefore);
  EXPECT_EQ(r.anim->currentState(), "A");
  r.t.Frames(e.framesAfter - e.framesBefore);
  EXPECT_EQ(r.anim->currentState(), "B");
}

INSTANTIATE_TEST_SUITE_P(Cases, AnimatorExitTime,
                         ::testing::Values(ExitCase{"end_of_clip", false, 1, 29, 30},
                                           ExitCase{"halfway", false, 0.5f, 14, 15},
                                           // A looping clip counts passes: 1.5 = 45 frames of a 30-frame clip.
                                           ExitCase{"looping_second_pass", true, 1.5f, 44, 45}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(Animator, AnyStateTransitionLeavesEveryStateButDoesNotRestartItsTarget) {
  auto c = std::make_shared<AnimatorController>();
  c->states = {{"Idle", 1, true, {}, {}}, {"Run", 1, true, {}, {}}, {"Dead", 1, false, {}, {}}};
  c->defaultState = "Idle";
  c->bools = {"dead"};
  c->transitions.push_back({"", "Dead", {{"dead", false, true}}, 0});
  for (const char* start : {"Idle", "Run"}) {
    SCOPED_TRACE(start);
    Rig r(c);
    r.anim->Play(start);
    r.t.Frames(3);
    EXPECT_EQ(r.anim->currentState(), start);
    r.anim->SetBool("dead", true);
    r.t.Frames(1);
    EXPECT_EQ(r.anim->currentState(), "Dead");
    r.t.Frames(30);
    EXPECT_NEAR(r.anim->stateTime(), 0.5f, 1e-3);  // kept playing, never re-entered
  }
}

TEST(Animator, EventsCallTheFirstDeclaringComponentOncePerPass) {
  // Events at the start, middle and end of a clip that does not loop.
  Rig once(OneState({"S", 0.5f, false, {}, {{0, "Hit", eng::OpArg::Int(1)}, {0.25f, "Hit", eng::OpArg::Int(2)},
                                              {0.5f, "Hit", eng::OpArg::Int(3)}}}));
  once.t.Frames(60);
  EXPECT_EQ(once.heroProbe->hits, (std::vector<int>{1, 2, 3}));
  // Only the animated object's components are searched, the first that declares the op wins.
  EXPECT_TRUE(once.bodyProbe->hits.empty());
  once.anim->Play("S");  // a replay is a new pass
  once.t.Frames(60);
  EXPECT_EQ(once.heroProbe->hits, (std::vector<int>{1, 2, 3, 1, 2, 3}));

  // A looping clip of 15 frames: 55 frames cover four passes of both events, in time order.
  Rig loop(OneState({"L", 0.25f, true, {}, {{0, "Hit", eng::OpArg::Int(0)}, {0.1f, "Hit", eng::OpArg::Int(1)}}}));
  Probe* second = loop.hero->AddComponent<Probe>();
  loop.t.Frames(55);
  EXPECT_EQ(loop.heroProbe->hits, (std::vector<int>{0, 1, 0, 1, 0, 1, 0, 1}));
  EXPECT_TRUE(second->hits.empty());

  // One long step over two whole passes fires each event once per pass.
  loop.heroProbe->hits.clear();
  loop.anim->Play("L", 0.5f);  // 0.125 s in: the event at 0.1 is behind
  loop.anim->Tick(0.5f);       // to 0.625: passes at 0.25 and 0.5
  EXPECT_EQ(loop.heroProbe->hits, (std::vector<int>{0, 1, 0, 1}));
}

TEST(Animator, TimeScaleZeroFreezesPoseTimeAndEvents) {
  Rig r(OneState({"S", 1, true, {{"Body", AnimProperty::PositionX, {{0, 0}, {1, 10}}}}, {{0.5f, "Ping", {}}}}));
  r.t.Frames(20);
  float x = r.body->transform()->localPosition().x;
  float time = r.anim->stateTime();
  r.t.context().time().SetTimeScale(0);
  r.t.Frames(60);
  EXPECT_FLOAT_EQ(r.body->transform()->localPosition().x, x);
  EXPECT_FLOAT_EQ(r.anim->stateTime(), time);
  EXPECT_EQ(r.heroProbe->pings, 0);
  r.t.context().time().SetTimeScale(1);
  r.t.Frames(20);
  EXPECT_EQ(r.heroProbe->pings, 1);
}

TEST(Animator, UnknownNamesLogOnceAndChangeNothing) {
  Controller c = IdleJump();
  c->states[0].tracks = {{"Missing/Child", AnimProperty::PositionX, {{0, 7}}},
                         {"Body", AnimProperty::PositionX, {{0, 9}}}};
  c->states[0].events = {{0.05f, "NoSuchOp", {}}};
  eng::LogCapture log;
  Rig r(c);
  EXPECT_EQ(log.Count("Missing/Child"), 1);
  EXPECT_FLOAT_EQ(r.body->transform()->localPosition().x, 9);  // the other track still plays

  r.t.Frames(10);
  EXPECT_EQ(log.Count("NoSuchOp"), 1);
  float time = r.anim->stateTime();
  log.Clear();
  r.anim->Play("Nowhere");
  r.anim->Play("Nowhere");
  r.anim->SetBool("nope", true);
  r.anim->SetBool("nope", true);
  EXPECT_FALSE(r.anim->GetBool("nope"));
  r.anim->SetTrigger("flying");  // a flag is not a trigger
  r.anim->SetBool("jump", true);  // nor the other way round
  EXPECT_EQ(log.Count("Nowhere"), 1);
  EXPECT_EQ(log.Count("nope"), 1);
  EXPECT_EQ(log.Count("flying"), 1);
  EXPECT_EQ(log.Count("jump"), 1);
  EXPECT_EQ(r.anim->currentState(), "Idle");
  EXPECT_FLOAT_EQ(r.anim->stateTime(), time);
  EXPECT_FALSE(r.anim->GetBool("flying"));
  r.t.Frames(60);
  EXPECT_EQ(log.Count("NoSuchOp"), 0);  // logged once although the loop passed it again
}

TEST(Animator, CopiesOfATemplateAnimateIndependently) {
  Controller c = IdleJump();
  c->states[1] = {"Jump", 1, false, {{"Body", AnimProperty::PositionY, {{0, 0}, {1, 6}}}}, {}};
  c->transitions.push_back({"Idle", "Jump", {{"flying", false, true}}, 0});
  TestEngine t;
  eng::AddAnimation(*t.engine);
  GameObject* pad = nullptr;
  t.Load([&](eng::Scene& s) {
    pad = s.CreateTemplate("Pad");
    s.CreateObject("Body", pad->transform());
    pad->AddComponent<Animator>()->controller = c;
  });
  GameObject* a = t.scene().Instantiate(*pad, {0, 0, 0});
  GameObject* b = t.scene().Instantiate(*pad, {5, 0, 0});
  Animator* animA = a->GetComponent<Animator>();
  Animator* animB = b->GetComponent<Animator>();
  animA->SetBool("flying", true);
  t.Frames(31);
  EXPECT_EQ(animA->currentState(), "Jump");
  EXPECT_NEAR(a->transform()->Find("Body")->localPosition().y, 3, 1e-3);
  EXPECT_EQ(animB->currentState(), "Idle");
  EXPECT_FALSE(animB->GetBool("flying"));
  EXPECT_FLOAT_EQ(b->transform()->Find("Body")->localPosition().y, 0);
  EXPECT_EQ(pad->GetComponent<Animator>()->currentState(), "");  // a template never plays

  // A copy of a playing object starts over at the default state with fresh flags.
  GameObject* copy = t.scene().Instantiate(*a);
  EXPECT_EQ(copy->GetComponent<Animator>()->currentState(), "Idle");
  EXPECT_FALSE(copy->GetComponent<Animator>()->GetBool("flying"));

  // A keyed child that goes away is skipped.
  t.scene().Destroy(a->transform()->Find("Body")->gameObject());
  t.Frames(5);
  EXPECT_EQ(animA->currentState(), "Jump");
  EXPECT_NEAR(animA->stateTime(), 35 / 60.0f, 1e-3);  // entered at the end of the first frame
}

TEST(Animator, ReEnablingRestartsAtTheDefaultStateAndKeepsFlags) {
  Controller c = IdleJump();
  c->transitions.push_back({"Idle", "Jump", {{"flying", false, true}}, 0});
  Rig r(c);
  r.anim->SetBool("flying", true);
  r.t.Frames(2);
  EXPECT_EQ(r.anim->currentState(), "Jump");
  r.hero->SetActive(false);
  r.t.Frames(2);  // no ticks while inactive
  EXPECT_EQ(r.anim->currentState(), "Jump");
  r.hero->SetActive(true);
  EXPECT_EQ(r.anim->currentState(), "Idle");
  EXPECT_TRUE(r.anim->GetBool("flying"));
  r.t.Frames(1);
  EXPECT_EQ(r.anim->currentState(), "Jump");
}

TEST(Animator, ControllerSetAfterAddingToALiveObjectStartsItsDefaultState) {
  TestEngine t;
  eng::AddAnimation(*t.engine);
  t.Load([](eng::Scene& s) { s.CreateObject("Hero"); });
  GameObject* hero = t.scene().Find("Hero");
  auto* anim = hero->AddComponent<Animator>();
  anim->controller = OneState({"Bob", 1, true, {{"", AnimProperty::PositionY, {{0, 0}, {1, 6}}}}, {}});
  t.Frames(30);
  EXPECT_EQ(anim->currentState(), "Bob");
  EXPECT_NEAR(hero->transform()->localPosition().y, 3, 0.15);

  // A destroyed animator leaves the module's list and its object where it was.
  t.scene().Destroy(anim);
  t.Frames(1);
  float y = hero->transform()->localPosition().y;
  t.Frames(3);
  EXPECT_FLOAT_EQ(hero->transform()->localPosition().y, y);
}

}  // namespace
