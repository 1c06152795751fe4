#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "TestEngine.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Log.h"
#include "platform/store/Store.h"

namespace {

struct Marker : eng::Behaviour {
  ENG_COMPONENT(Marker)
};

TEST(Handles, ReadNullOnceTheTargetIsFreedAndSlotsAreReused) {
  TestEngine t;
  eng::Ref<eng::GameObject> first;
  t.Load([&](eng::Scene& s) { first = s.CreateObject("first"); });
  ASSERT_TRUE(first);
  t.scene().Destroy(first.Get());
  EXPECT_TRUE(first) << "destruction waits for the end of the frame";
  t.Frames(1);
  EXPECT_FALSE(first);
  EXPECT_EQ(first.Get(), nullptr);
  // A new object may take the freed slot; the old handle must not see it.
  eng::GameObject* second = t.scene().CreateObject("second");
  EXPECT_FALSE(first);
  EXPECT_EQ(eng::Ref<eng::GameObject>(second).Get(), second);
}

// Freed objects leave their memory for the next ones of their size: a new object in the very
// same place is still not the old one to a handle, nor to a handle to one of its components.
TEST(Handles, AnObjectMadeWhereAFreedOneLayIsNotItToOldHandles) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "under AddressSanitizer freed objects go back to the heap";
#endif
  TestEngine t;
  eng::Ref<eng::GameObject> old;
  eng::Ref<Marker> oldMarker;
  const void* place = nullptr;
  t.Load([&](eng::Scene& s) {
    eng::GameObject* o = s.CreateObject("old");
    oldMarker = o->AddComponent<Marker>();
    old = o;
    place = o;
  });
  t.scene().Destroy(old.Get());
  t.Frames(1);
  eng::GameObject* reused = nullptr;
  std::vector<eng::GameObject*> made;
  for (int i = 0; i < 8 && !reused; i++) {
    made.push_back(t.scene().CreateObject("new"));
    made.back()->AddComponent<Marker>();
    if (made.back() == place) reused = made.back();
  }
  ASSERT_NE(reused, nullptr) << "the freed object's memory was not reused";
  EXPECT_FALSE(old);
  EXPECT_FALSE(oldMarker);
  EXPECT_EQ(eng::Ref<eng::GameObject>(reused).Get(), reused);
  EXPECT_EQ(reused->name, "new");
  EXPECT_EQ(reused->components().size(), 2u);
}

/// Makes a short-lived child object every few frames from a timed routine, and keeps a handle to
/// each one it made: the freed ones must read null, the live ones must be its own.
struct Churn final : eng::Behaviour {
  ENG_COMPONENT(Churn)
 public:
  std::vector<eng::Ref<eng::GameObject>> made;
  std::vector<eng::ObjectId> freed;
  int wrong = 0;
  void Start() override { StartCoroutine(Loop()); }
  eng::Routine Loop() {
    for (;;) {
      eng::GameObject* o = scene()->CreateObject(gameObject()->name + "-child");
      made.push_back(o);
      co_await eng::WaitForSeconds(0.05f);
      if (made.size() > 3) {
        freed.push_back(made.front().Id());
        scene()->Destroy(made.front().Get());
        made.erase(made.begin());
      }
    }
  }
  void Update() override {
    for (const auto& r : made)
      if (!r || r->name != gameObject()->name + "-child") wrong++;
    for (eng::ObjectId id : freed)
      if (eng::Resolve(id)) wrong++;
  }
};

// The registry, the tree's counts and the routine pool are the thread's: an engine on a thread of
// its own hands out ids of its own, and two engines making and freeing objects at once never see
// each other's, nor a freed one.
TEST(Handles, AnEngineOnAnotherThreadKeepsItsOwnIdsWhileBothRun) {
  TestEngine t;
  eng::Ref<eng::GameObject> mine;
  Churn* here = nullptr;
  t.Load([&](eng::Scene& s) {
    mine = s.CreateObject("main");
    here = s.CreateObject("main")->AddComponent<Churn>();
  });
  t.Frames(1);
  ASSERT_GT(eng::RoutinePoolBytes(), 0u) << "this thread's routine pool holds a frame";
  // The index a lone engine's first object takes on a thread that has made nothing yet, and what
  // that thread's routine pool holds before it runs a routine.
  size_t pooledThere = 1;
  auto firstIndexOnANewThread = [&] {
    uint32_t index = 0;
    std::thread([&] {
      pooledThere = eng::RoutinePoolBytes();
      eng::Store store;
      store.OpenInMemory();
      eng::Services services;
      services.UseStore(store);
      eng::Engine engine(services);
      engine.LoadSceneNow("Other", [&](eng::Scene& s) {
        eng::GameObject* o = s.CreateObject("other");
        index = o->Id().index;
        s.CreateObject("child", o->transform())->transform()->SetParent(nullptr);
      });
    }).join();
    return index;
  };
  const uint32_t structureHere = eng::GameObject::structureEpoch(), hierarchyHere = eng::Transform::hierarchyEpoch();
  const uint32_t alone = firstIndexOnANewThread();
  EXPECT_EQ(eng::GameObject::structureEpoch(), structureHere) << "the other thread's tree is not this one's";
  EXPECT_EQ(eng::Transform::hierarchyEpoch(), hierarchyHere);
  std::atomic<bool> go{false};
  uint32_t firstIndexThere = 0;
  int wrongThere = -1;
  size_t madeThere = 0;
  std::thread other([&] {
    eng::Store store;
    store.OpenInMemory();
    eng::Services services;
    services.UseStore(store);
    eng::Engine engine(services);
    Churn* there = nullptr;
    engine.LoadSceneNow("Other", [&](eng::Scene& s) {
      firstIndexThere = s.CreateObject("other")->Id().index;
      there = s.CreateObject("other")->AddComponent<Churn>();
    });
    while (!go) std::this_thread::yield();
    engine.Frames(300);
    wrongThere = there->wrong;
    madeThere = there->freed.size() + there->made.size();
  });
  go = true;
  t.Frames(300);
  other.join();
  EXPECT_EQ(firstIndexThere, alone) << "the objects alive here take no slot of the other thread's";
  EXPECT_EQ(pooledThere, 0u) << "a routine pool of its own";
  EXPECT_EQ(wrongThere, 0);
  EXPECT_GT(madeThere, 50u);
  EXPECT_EQ(here->wrong, 0);
  ASSERT_TRUE(mine);
  EXPECT_EQ(mine->name, "main");
  size_t liveHere = 0;
  for (const auto& o : t.scene().objects()) liveHere += 1 + o->components().size();
  EXPECT_EQ(eng::LiveObjectCount(), liveHere) << "the other thread's objects are not counted here";
}

struct Counter final : eng::EngineSystem {
  int frames = 0;
  void EndFrame() override { frames++; }
};

// Engine::system keeps its last answer per class: a system added later, or another engine (one
// that may take a freed engine's place), must still be found for what it is.
TEST(Systems, AreFoundAfterOthersComeAndInEveryNewEngine) {
  for (int round = 0; round < 3; round++) {
    SCOPED_TRACE(round);
    TestEngine t;
    if (round == 0) EXPECT_EQ(t.engine->system<Counter>(), nullptr);  // later rounds ask first with it there
    auto owned = std::make_unique<Counter>();
    Counter* counter = owned.get();
    t.engine->AddSystem(std::move(owned));
    EXPECT_EQ(t.engine->system<Counter>(), counter);
    t.Frames(2);
    EXPECT_EQ(t.engine->system<Counter>()->frames, 2);
  }
}

TEST(Transforms, WorldPlacementFollowsParents) {
  TestEngine t;
  t.Load([](eng::Scene&) {});
  auto& s = t.scene();
  eng::GameObject* parent = s.CreateObject("parent");
  eng::GameObject* child = s.CreateObject("child", parent->transform());
  parent->transform()->SetPosition({2, 3, 0});
  parent->transform()->SetLocalScale({2, 2, 1});
  child->transform()->SetLocalPosition({1, 0.5f, 0});
  EXPECT_EQ(child->transform()->position(), (eng::Vector3{4, 4, 0}));
  child->transform()->SetPosition({0, 0, 0});
  EXPECT_EQ(child->transform()->localPosition(), (eng::Vector3{-1, -1.5f, 0}));

  // Re-parenting keeps the world placement, or the local one when asked.
  eng::GameObject* other = s.CreateObject("other");
  other->transform()->SetPosition({10, 10, 0});
  child->transform()->SetParent(other->transform(), true);
  EXPECT_EQ(child->transform()->position(), (eng::Vector3{0, 0, 0}));
  eng::GameObject* pick = s.CreateObject("pick");
  pick->transform()->SetPosition({0, 0.35f, 0});
  pick->transform()->SetParent(other->transform(), false);
  EXPECT_EQ(pick->transform()->position(), (eng::Vector3{10, 10.35f, 0}));
  uint32_t before = pick->transform()->version();
  other->transform()->Translate({1, 0, 0});
  EXPECT_GT(pick->transform()->version(), before) << "a child's version moves with its parent";
}

TEST(Transforms, RefuseAParentInsideTheirOwnSubtree) {
  // root > mid > leaf: under itself, its child or its grandchild "mid" would close a loop.
  for (const char* target : {"mid", "leaf", "leafChild"}) {
    SCOPED_TRACE(target);
    TestEngine t;
    t.Load([](eng::Scene&) {});
    auto& s = t.scene();
    eng::Transform* root = s.CreateObject("root")->transform();
    eng::Transform* mid = s.CreateObject("mid", root)->transform();
    eng::Transform* leaf = s.CreateObject("leaf", mid)->transform();
    eng::Transform* leafChild = s.CreateObject("leafChild", leaf)->transform();
    mid->SetLocalPosition({1, 2, 0});
    eng::Transform* to = std::string_view(target) == "mid" ? mid : std::string_view(target) == "leaf" ? leaf : leafChild;

    eng::LogCapture log;
    mid->SetParent(to);
    EXPECT_EQ(log.Count("[object] warning: cannot put an object under"), 1);
    EXPECT_EQ(log.Count("(on \"mid\")"), 1);
    EXPECT_EQ(mid->parent(), root);
    EXPECT_EQ(root->children(), (eng::Transform::ChildList{mid}));
    EXPECT_EQ(mid->children(), (eng::Transform::ChildList{leaf}));
    EXPECT_EQ(leaf->children(), (eng::Transform::ChildList{leafChild}));
    EXPECT_EQ(leafChild->position(), (eng::Vector3{1, 2, 0}));
    t.Frames(1);  // the hierarchy is still walkable
  }
}

TEST(SceneQueries, FindOnlyActiveObjectsByNameTagAndKind) {
  TestEngine t;
  t.Load([](eng::Scene& s) {
    for (int i = 0; i < 3; i++) s.CreateObject("p")->tag = "PlatformPoint";
    eng::GameObject* hidden = s.CreateObject("hidden");
    hidden->tag = "PlatformPoint";
    hidden->AddComponent<Marker>();
    hidden->SetActive(false);
    s.CreateTemplate("template")->tag = "PlatformPoint";
    s.CreateObject("marked")->AddComponent<Marker>();
  });
  auto& s = t.scene();
  EXPECT_EQ(s.CountActiveWithTag("PlatformPoint"), 3);
  EXPECT_EQ(s.Find("hidden"), nullptr);
  EXPECT_EQ(s.Find("template"), nullptr);
  ASSERT_NE(s.FindObjectOfType<Marker>(), nullptr);
  EXPECT_EQ(s.FindObjectOfType<Marker>()->gameObject()->name, "marked");
  EXPECT_EQ(s.FindWithTag("Nothing"), nullptr);
}

TEST(SceneLoads, TakeEffectAtTheEndOfTheFrameAndUnknownNamesAreIgnored) {
  TestEngine t;
  t.engine->RegisterScene("A", [](eng::Scene& s) { s.CreateObject("inA"); });
  t.engine->RegisterScene("B", [](eng::Scene& s) { s.CreateObject("inB"); });
  ASSERT_TRUE(t.engine->LoadSceneNow("A"));
  eng::Ref<eng::GameObject> inA = t.scene().Find("inA");
  t.scene().engine().LoadScene("B");
  EXPECT_EQ(t.scene().name(), "A");
  t.Frames(1);
  EXPECT_EQ(t.scene().name(), "B");
  EXPECT_FALSE(inA) << "the old scene's objects are gone";
  {
    eng::LogCapture log;
    t.scene().engine().LoadScene("World9");
    t.Frames(1);
    EXPECT_EQ(t.scene().name(), "B");
    EXPECT_EQ(log.Count("World9"), 1);
  }
  EXPECT_EQ(t.engine->scenesLoaded(), (std::vector<std::string>{"A", "B"}));
}

}  // namespace
