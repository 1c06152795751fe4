#include <gtest/gtest.h>

#include <memory>
#include <string_view>
#include <vector>

#include "TestEngine.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Log.h"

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
