// The order in which the engine calls the hooks of a behaviour, including objects created,
// activated or destroyed from inside hooks.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "TestEngine.h"
#include "platform/core/Behaviour.h"

namespace {

// Runs small scenes for a set number of frames and compares the log of hook calls with an expected
// list. A case's build function fills the scene during Load and may arm a Probe with an action;
// when the chosen hook comes, the probe logs it and then runs the action, which creates, destroys
// or toggles things in the middle of the engine's pass. The behaviours append to the one global
// gLog, so a test has to clear it before it loads a scene. The last test counts hooks instead of
// comparing their order.
std::vector<std::string> gLog;

/// Records every hook as "name:Hook" and runs an optional action from a chosen hook.
struct Probe : eng::Behaviour {
  ENG_COMPONENT(Probe)
 public:
  Probe() = default;
  explicit Probe(std::string l) : label(std::move(l)) {}
  std::string label;
  // Compared with the bare hook name, without the label, so it must be spelt exactly as the
  // overrides below pass it.
  std::string actionHook;  // run `action` once from this hook
  std::function<void(Probe&)> action;

  void Fields(eng::FieldVisitor& v) override { v("label", label); }
  void Awake() override { Hook("Awake"); }
  void OnEnable() override { Hook("OnEnable"); }
  void Start() override { Hook("Start"); }
  void FixedUpdate() override { Hook("FixedUpdate"); }
  void Update() override { Hook("Update"); }
  void LateUpdate() override { Hook("LateUpdate"); }
  void OnDisable() override { Hook("OnDisable"); }
  void OnDestroy() override { Hook("OnDestroy"); }

 private:
  // Logs before acting, so hooks that the action sets off at once appear after the entry of the
  // hook that caused them.
  void Hook(const char* hook) {
    gLog.push_back(label + ":" + hook);
    if (action && actionHook == hook) {
      // The action is moved out before it is called. It can then install a follow-up action on the
      // same probe without destroying the function that is running, and a hook it triggers on this
      // probe does not run it again.
      auto a = std::move(action);
      // A moved-from std::function has an unspecified value, so it is emptied explicitly for the
      // test above to see no action.
      action = nullptr;
      a(*this);
    }
  }
};

/// Has one per-frame hook of its own (LateUpdate): the others are the base class's.
struct LateOnly : eng::Behaviour {
  ENG_COMPONENT(LateOnly)
 public:
  void LateUpdate() override { gLog.push_back("L:LateUpdate"); }
};

// Returns the probe so that a build function can arm it or disable it before the scene comes to
// life.
Probe* AddProbe(eng::GameObject* go, std::string label) {
  return go->AddComponent<Probe>(std::move(label));
}

struct Case {
  const char* name;
  // Runs inside Load. Hooks of the objects it makes wait until the whole scene is built, so
  // actions may be set after AddProbe.
  std::function<void(eng::Scene&)> build;
  int frames;
  std::vector<std::string> expected;
};

class Lifecycle : public ::testing::TestWithParam<Case> {};

TEST_P(Lifecycle, HooksRunInOrder) {
  const Case& c = GetParam();
  // Cleared before Load, because the Awake and OnEnable calls made while loading belong to the
  // expected list.
  gLog.clear();
  TestEngine t;
  t.Load(c.build);
  t.Frames(c.frames);
  // Compared while the engine still exists, so anything logged during its teardown is not part of
  // the result.
  EXPECT_EQ(gLog, c.expected);
}

const Case kCases[] = {
    {"built scene: awake and enable after the whole scene, start before the first frame",
     [](eng::Scene& s) {
       AddProbe(s.CreateObject("a"), "A");
       AddProbe(s.CreateObject("b"), "B");
     },
     1,
     {"A:Awake", "A:OnEnable", "B:Awake", "B:OnEnable", "A:Start", "B:Start", "A:FixedUpdate", "B:FixedUpdate",
      "A:Update", "B:Update", "A:LateUpdate", "B:LateUpdate"}},
    {"object created in Update: awake at once, start before its first update next frame",
     [](eng::Scene& s) {
       Probe* a = AddProbe(s.CreateObject("a"), "A");
       a->actionHook = "Update";
       // C wakes inside A's Update, between A:Update and A:LateUpdate. Not having started, it gets
       // no LateUpdate in this frame either.
       a->action = [](Probe& self) { AddProbe(self.scene()->CreateObject("c"), "C"); };
     },
     2,
     {"A:Awake", "A:OnEnable", "A:Start", "A:FixedUpdate", "A:Update", "C:Awake", "C:OnEnable", "A:LateUpdate",
      "C:Start", "A:FixedUpdate", "C:FixedUpdate", "A:Update", "C:Update", "A:LateUpdate", "C:LateUpdate"}},
    {"object deactivated in Update and activated again: enable again, no second awake or start",
     [](eng::Scene& s) {
       Probe* a = AddProbe(s.CreateObject("a"), "A");
       a->actionHook = "Update";
       a->action = [](Probe& self) {
         // Both switches take effect at once, so OnDisable and OnEnable are logged before the
         // frame reaches LateUpdate, which A still receives.
         self.gameObject()->SetActive(false);
         self.gameObject()->SetActive(true);
       };
     },
     1,
     {"A:Awake", "A:OnEnable", "A:Start", "A:FixedUpdate", "A:Update", "A:OnDisable", "A:OnEnable", "A:LateUpdate"}},
    {"object destroyed in Update: goes on this frame, disable and destroy at its end",
     [](eng::Scene& s) {
       Probe* a = AddProbe(s.CreateObject("a"), "A");
       AddProbe(s.CreateObject("b"), "B");
       a->actionHook = "Update";
       // Destroy only schedules the removal: B still has its Update and LateUpdate, and its last
       // two hooks follow the frame's final LateUpdate.
       a->action = [](Probe& self) { self.scene()->Destroy(self.scene()->Find("b")); };
     },
     2,
     {"A:Awake", "A:OnEnable", "B:Awake", "B:OnEnable", "A:Start", "B:Start", "A:FixedUpdate", "B:FixedUpdate",
      "A:Update", "B:Update", "A:LateUpdate", "B:LateUpdate", "B:OnDisable", "B:OnDestroy", "A:FixedUpdate",
      "A:Update", "A:LateUpdate"}},
    {"inactive object: nothing until activated, and a never-awoken object is destroyed silently",
     [](eng::Scene& s) {
       eng::GameObject* hidden = s.CreateObject("hidden");
       AddProbe(hidden, "H");
       // The probe was added to an active object, but nothing has been awoken yet during the
       // build, so switching it off now leaves no trace in the log.
       hidden->SetActive(false);
       eng::GameObject* gone = s.CreateObject("gone");
       AddProbe(gone, "G");
       gone->SetActive(false);
       Probe* a = AddProbe(s.CreateObject("a"), "A");
       a->actionHook = "Start";
       a->action = [](Probe& self) {
         // Activated during the start pass, H wakes at once and is still started in the same pass,
         // so it takes part in this frame's updates.
         self.scene()->objects()[1]->SetActive(true);  // "hidden" (index 0 holds the templates)
         // The index relies on creation order: an object created ahead of "gone" would shift it. G
         // was never awoken, so neither OnDisable nor OnDestroy is logged.
         self.scene()->Destroy(self.scene()->objects()[2].get());
       };
     },
     1,
     {"A:Awake", "A:OnEnable", "A:Start", "H:Awake", "H:OnEnable", "H:Start", "A:FixedUpdate", "H:FixedUpdate",
      "A:Update", "H:Update", "A:LateUpdate", "H:LateUpdate"}},
    {"disabled behaviour: awake only; enabling later brings enable and start",
     [](eng::Scene& s) {
       Probe* d = AddProbe(s.CreateObject("d"), "D");
       // Disabling the behaviour, unlike deactivating its object, does not hold back Awake; only
       // OnEnable and what follows wait.
       d->SetEnabled(false);
       Probe* a = AddProbe(s.CreateObject("a"), "A");
       a->actionHook = "LateUpdate";
       // D is enabled after this frame's start pass, so only OnEnable is logged now. Start and the
       // per-frame hooks come in the second frame.
       a->action = [](Probe& self) { self.scene()->Find("d")->GetComponent<Probe>()->SetEnabled(true); };
     },
     2,
     // Hooks run in the order the behaviours were awoken: D before A.
     {"D:Awake", "A:Awake", "A:OnEnable", "A:Start", "A:FixedUpdate", "A:Update", "A:LateUpdate", "D:OnEnable",
      "D:Start", "D:FixedUpdate", "A:FixedUpdate", "D:Update", "A:Update", "D:LateUpdate", "A:LateUpdate"}},
    {"children follow an inactive parent; parents are brought to life first",
     [](eng::Scene& s) {
       eng::GameObject* parent = s.CreateObject("parent");
       eng::GameObject* child = s.CreateObject("child", parent->transform());
       // The child's probe is added before the parent's, yet P is expected first: the order
       // follows the hierarchy, not the order of adding.
       AddProbe(child, "C");
       AddProbe(parent, "P");
       Probe* a = AddProbe(s.CreateObject("a"), "A");
       a->actionHook = "Start";
       // P and C have already started when A's Start switches the parent off. Both are disabled at
       // once, parent first, and get no per-frame hook afterwards.
       a->action = [](Probe& self) { self.scene()->Find("parent")->SetActive(false); };
     },
     1,
     {"P:Awake", "P:OnEnable", "C:Awake", "C:OnEnable", "A:Awake", "A:OnEnable", "P:Start", "C:Start", "A:Start",
      "P:OnDisable", "C:OnDisable", "A:FixedUpdate", "A:Update", "A:LateUpdate"}},
    {"behaviour enabled in another's Update: no update of it before its start, next frame",
     [](eng::Scene& s) {
       Probe* a = AddProbe(s.CreateObject("a"), "A");
       // D comes after A in the order, so its turn in the Update pass is still ahead when A
       // enables it. It is skipped all the same, because it has not started.
       AddProbe(s.CreateObject("d"), "D")->SetEnabled(false);
       a->actionHook = "Update";
       a->action = [](Probe& self) { self.scene()->Find("d")->GetComponent<Probe>()->SetEnabled(true); };
     },
     2,
     {"A:Awake", "A:OnEnable", "D:Awake", "A:Start", "A:FixedUpdate", "A:Update", "D:OnEnable", "A:LateUpdate",
      "D:Start", "A:FixedUpdate", "D:FixedUpdate", "A:Update", "D:Update", "A:LateUpdate", "D:LateUpdate"}},
    {"object switched off before its start and on in another's Update: starts next frame",
     [](eng::Scene& s) {
       Probe* a = AddProbe(s.CreateObject("a"), "A");
       AddProbe(s.CreateObject("b"), "B");
       a->actionHook = "Start";
       a->action = [](Probe& self) {
         eng::GameObject* b = self.scene()->Find("b");
         // A starts before B, so B is switched off while its own Start is still pending, and that
         // Start is put off rather than lost.
         b->SetActive(false);
         self.actionHook = "Update";
         // Replaces the action that is running, which works because Hook has already moved it out.
         // The pointer b is captured by value, as the local is gone by the time of the next
         // Update.
         self.action = [b](Probe&) { b->SetActive(true); };
       };
     },
     2,
     {"A:Awake", "A:OnEnable", "B:Awake", "B:OnEnable", "A:Start", "B:OnDisable", "A:FixedUpdate", "A:Update",
      "B:OnEnable", "A:LateUpdate", "B:Start", "A:FixedUpdate", "B:FixedUpdate", "A:Update", "B:Update",
      "A:LateUpdate", "B:LateUpdate"}},
    {"behaviours without a hook of their own in between: the others' hooks all run, once each, in order",
     [](eng::Scene& s) {
       AddProbe(s.CreateObject("a"), "A");
       // Sits between A and B in the order, so passes for which it has no override must step over
       // it without losing or repeating B.
       s.CreateObject("l")->AddComponent<LateOnly>();
       AddProbe(s.CreateObject("b"), "B");
     },
     2,
     {"A:Awake", "A:OnEnable", "B:Awake", "B:OnEnable", "A:Start", "B:Start", "A:FixedUpdate", "B:FixedUpdate",
      "A:Update", "B:Update", "A:LateUpdate", "L:LateUpdate", "B:LateUpdate", "A:FixedUpdate", "B:FixedUpdate",
      "A:Update", "B:Update", "A:LateUpdate", "L:LateUpdate", "B:LateUpdate"}},
    {"behaviour disabled in Update and enabled again before its turn: updated at its turn",
     [](eng::Scene& s) {
       Probe* a = AddProbe(s.CreateObject("a"), "A");
       Probe* b = AddProbe(s.CreateObject("b"), "B");
       AddProbe(s.CreateObject("c"), "C");
       a->actionHook = "Update";
       a->action = [](Probe& self) { self.scene()->Find("c")->GetComponent<Probe>()->SetEnabled(false); };
       b->actionHook = "Update";
       // C has already started and its turn comes after B's, so being off for the length of one
       // turn costs it nothing: it is updated once, right after its OnEnable.
       b->action = [](Probe& self) { self.scene()->Find("c")->GetComponent<Probe>()->SetEnabled(true); };
     },
     1,
     {"A:Awake", "A:OnEnable", "B:Awake", "B:OnEnable", "C:Awake", "C:OnEnable", "A:Start", "B:Start", "C:Start",
      "A:FixedUpdate", "B:FixedUpdate", "C:FixedUpdate", "A:Update", "C:OnDisable", "B:Update", "C:OnEnable",
      "C:Update", "A:LateUpdate", "B:LateUpdate", "C:LateUpdate"}},
    {"behaviour switched off and on again after its turn: not updated twice",
     [](eng::Scene& s) {
       AddProbe(s.CreateObject("a"), "A");
       Probe* b = AddProbe(s.CreateObject("b"), "B");
       b->actionHook = "Update";
       b->action = [](Probe& self) {
         eng::GameObject* a = self.scene()->Find("a");
         // A has had its turn and B is in the middle of its own. Coming back to life must not
         // queue either for a second Update, and the LateUpdate order stays A, B.
         a->SetActive(false);
         a->SetActive(true);
         self.gameObject()->SetActive(false);
         self.gameObject()->SetActive(true);
       };
     },
     1,
     {"A:Awake", "A:OnEnable", "B:Awake", "B:OnEnable", "A:Start", "B:Start", "A:FixedUpdate", "B:FixedUpdate",
      "A:Update", "B:Update", "A:OnDisable", "A:OnEnable", "B:OnDisable", "B:OnEnable", "A:LateUpdate",
      "B:LateUpdate"}},
    {"object destroyed from OnDestroy of another goes in the same frame",
     [](eng::Scene& s) {
       Probe* a = AddProbe(s.CreateObject("a"), "A");
       AddProbe(s.CreateObject("b"), "B");
       a->actionHook = "OnDestroy";
       // Runs while the end-of-frame destruction is under way, so B is added to work already in
       // progress and must still be handled before the frame ends.
       a->action = [](Probe& self) { self.scene()->Destroy(self.scene()->Find("b")); };
       a->actionHook = "OnDestroy";
       Probe* killer = AddProbe(s.CreateObject("k"), "K");
       killer->actionHook = "Update";
       // K is updated last, and A's removal waits for the frame's end, so A and B still get their
       // LateUpdate.
       killer->action = [](Probe& self) { self.scene()->Destroy(self.scene()->Find("a")); };
     },
     1,
     {"A:Awake", "A:OnEnable", "B:Awake", "B:OnEnable", "K:Awake", "K:OnEnable", "A:Start", "B:Start", "K:Start",
      "A:FixedUpdate", "B:FixedUpdate", "K:FixedUpdate", "A:Update", "B:Update", "K:Update", "A:LateUpdate",
      "B:LateUpdate", "K:LateUpdate", "A:OnDisable", "A:OnDestroy", "B:OnDisable", "B:OnDestroy"}},
};

// Test names may not contain spaces or punctuation, so each such character becomes an underscore:
// "Update: awake" turns into "Update__awake". Names are cut at 60 characters and must be unique,
// so two cases have to differ within their first 60.
INSTANTIATE_TEST_SUITE_P(Cases, Lifecycle, ::testing::ValuesIn(kCases), [](const auto& param) {
  std::string n = param.param.name;
  std::string id;
  // The cast matters because isalnum is undefined for negative values, which a plain char can
  // have.
  for (char ch : n) id += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
  return id.substr(0, 60);
});

TEST(Lifecycle, TimeScaleZeroStopsFixedStepsButNotUpdates) {
  gLog.clear();
  TestEngine t;
  t.Load([](eng::Scene& s) { AddProbe(s.CreateObject("a"), "A"); });
  // Set after loading and before the first frame, so all three counted frames run at scale zero.
  t.context().time().SetTimeScale(0);
  t.Frames(3);
  t.context().time().SetTimeScale(1);
  int fixed = 0, updates = 0;
  for (auto& line : gLog) {
    // A comparison adds 1 or 0, so each sum is the number of matching log entries.
    fixed += line == "A:FixedUpdate";
    updates += line == "A:Update";
  }
  EXPECT_EQ(fixed, 0);
  EXPECT_EQ(updates, 3);
}

}  // namespace
