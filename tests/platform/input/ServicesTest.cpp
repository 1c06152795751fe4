// The outside services table as the engine hands it to components, its stand-ins for empty slots,
// and the one reset of what outlives an engine.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "TestEngine.h"
#include "platform/core/Advertising.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Camera.h"
#include "platform/core/FrameEvents.h"
#include "platform/core/InputState.h"
#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/input/Device.h"

namespace {

/// Writes to the stored settings and opens an address, through whatever table its engine has.
struct Client : eng::Behaviour {
  ENG_COMPONENT(Client)
 public:
  void Start() override {
    services().store->SetInt("Started", services().store->GetInt("Started") + 1);
    opened = eng::Application::OpenURL(services(), "https://example.com/" + gameObject()->name);
  }
  bool opened = false;
};

TEST(Services, EachComponentReachesItsOwnEnginesTable) {
  TestEngine a;
  TestEngine b;  // side by side: nothing global decides which table a component sees
  b.opener.answer = false;
  Client *inA = nullptr, *inB = nullptr;
  a.Load([&](eng::Scene& s) { inA = s.CreateObject("a")->AddComponent<Client>(); });
  b.Load([&](eng::Scene& s) { inB = s.CreateObject("b")->AddComponent<Client>(); });
  a.Frames(1);
  b.Frames(1);
  EXPECT_EQ(&inA->engine(), a.engine.get());
  EXPECT_EQ(&inB->scene()->engine(), b.engine.get());
  EXPECT_EQ(a.store.GetInt("Started"), 1);
  EXPECT_EQ(b.store.GetInt("Started"), 1);
  EXPECT_EQ(a.opener.opened, std::vector<std::string>{"https://example.com/a"});
  EXPECT_EQ(b.opener.opened, std::vector<std::string>{"https://example.com/b"});
  EXPECT_TRUE(inA->opened);
  EXPECT_FALSE(inB->opened) << "the opener's answer comes back";
}

TEST(Services, AnEmptyTableRunsAndSaysWhatIsMissing) {
  eng::LogCapture log;
  eng::Engine engine{eng::Services{}};
  EXPECT_EQ(log.Count("no store"), 1);
  eng::Services& services = engine.services();
  ASSERT_NE(services.urlOpener, nullptr) << "an opener that opens nothing stands in";
  engine.LoadSceneNow("Empty", [](eng::Scene&) {});
  engine.Frames(2);  // scene loads and frame ends have no store to commit
  EXPECT_FALSE(eng::Application::OpenURL(services, "https://example.com"));
  EXPECT_FALSE(eng::Application::OpenURL(services, "https://example.com/again"));
  EXPECT_EQ(log.Count("no address opener"), 1) << "said once";

  ASSERT_NE(services.advertising, nullptr) << "an advertising service whose advertisements never load stands in";
  for (int i = 0; i < 2; i++) {
    auto ad = services.advertising->CreateRewardedAd("unit");
    ad->Load(eng::AdRequest::Default());
    engine.Frames(600);
    EXPECT_FALSE(ad->IsLoaded());
    ad->Show();
  }
  EXPECT_EQ(log.Count("no advertising service"), 1) << "said once";

  eng::Services none;
  EXPECT_FALSE(eng::Application::OpenURL(none, "https://example.com")) << "a table without an opener";
}

// What one engine does to its clock, input, random source, screen, frame events and main camera
// is its own: another engine beside it starts as a fresh one and stays so.
TEST(Context, EachEngineKeepsItsOwnClockInputRandomSourceScreenAndEvents) {
  TestEngine a(7), b(7);
  eng::Random fresh;
  fresh.InitState(7);
  const float firstDraw = fresh.value();
  eng::Camera* camA = nullptr;
  a.Load([&](eng::Scene& s) { camA = s.CreateObject("Camera")->AddComponent<eng::Camera>(); });
  b.Load([](eng::Scene& s) { s.CreateObject("Camera")->AddComponent<eng::Camera>(); });
  ASSERT_EQ(eng::Camera::main(&a.scene()), camA);
  a.context().time().SetTimeScale(0.25f);
  a.context().input().SetTilt(0.5f);
  a.context().input().SetTapBegan(true);
  a.context().input().SetTiltSensor(true);
  a.context().screen().SetSize(100, 200);
  a.context().frameEvents().Push(eng::InputEvent{});
  a.context().random().value();
  a.Frames(3);
  camA->SetEnabled(false);
  EXPECT_EQ(eng::Camera::main(&a.scene()), nullptr);

  const eng::Context& c = b.context();
  EXPECT_EQ(c.time().timeScale(), 1);
  EXPECT_EQ(c.time().frameCount(), 0);
  EXPECT_EQ(c.input().tilt(), 0);
  EXPECT_FALSE(c.input().tapBegan());
  EXPECT_FALSE(c.input().hasTiltSensor());
  EXPECT_EQ(c.screen().width(), 540);
  EXPECT_EQ(c.screen().height(), 960);
  b.Frames(1);
  EXPECT_TRUE(c.frameEvents().Current().empty()) << "the other engine's events stay with it";
  EXPECT_EQ(b.context().random().value(), firstDraw) << "the same seed, untouched by the other's draws";
  EXPECT_NE(eng::Camera::main(&b.scene()), nullptr) << "a camera turned off elsewhere changes nothing here";
  EXPECT_EQ(a.context().time().frameCount(), 3);
  EXPECT_FLOAT_EQ(a.context().time().time(), 3 * 0.25 / 60);
}

TEST(ObjectRegistry, AResetWithNoObjectAliveHandsOutIdsAsAFreshThread) {
  {
    TestEngine t;
    t.Load([](eng::Scene& s) { s.CreateObject("one"); });
    t.Frames(3);
  }
  EXPECT_TRUE(eng::ResetObjectRegistry());
  EXPECT_EQ(eng::CreatedObjectCount(), 0u);

  // With no object alive, ids come out as in a fresh process; old handles stay null.
  eng::ObjectId before;
  {
    eng::Object probe;
    before = probe.Id();
  }
  EXPECT_TRUE(eng::ResetObjectRegistry());
  eng::Object fresh;
  EXPECT_EQ(fresh.Id().index, 1u);
  EXPECT_EQ(eng::Resolve(before), nullptr);
  EXPECT_NE(fresh.Id(), before);
  // Objects alive keep their ids: the registry is left alone.
  EXPECT_FALSE(eng::ResetObjectRegistry());
}

}  // namespace
