// The local advertising service: loads after its delay (or never), the card that plays over
// everything in unscaled time, the reward only at the countdown's end and from the service's own
// thread, and a card that takes every press while its close button ends it without a reward.
#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

#include "TestEngine.h"
#include "backends/local/LocalAdvertising.h"
#include "platform/core/Camera.h"
#include "platform/core/FrameEvents.h"
#include "platform/core/InputState.h"
#include "platform/core/Resources.h"
#include "platform/core/Time.h"
#include "platform/input/EventPump.h"
#include "platform/input/InputSystem.h"
#include "platform/render/Button.h"
#include "platform/render/Image.h"
#include "platform/render/Renderer.h"
#include "platform/render/Sprite.h"
#include "platform/ui/UiSystem.h"

namespace {

constexpr eng::Color kRed{1, 0, 0, 1};

/// A headless engine whose systems route input and draw, with the local service's card on top.
struct Local {
  /// `draw`: every frame is drawn (slow in software: only for the tests that look at pixels).
  explicit Local(eng::LocalAdOptions options = {}, bool draw = false) : ads(std::move(options)) {
    t.context().frameEvents().Clear();
    t.context().screen().SetSize(540, 960);
    t.engine->AddSystem(std::make_unique<eng::EventPump>(false));
    t.engine->AddSystem(std::make_unique<eng::UiSystem>());
    t.engine->AddSystem(std::make_unique<eng::InputSystem>(false));
    auto drawing = std::make_unique<eng::Renderer>(eng::RendererOptions{});
    drawing->SetDrawHeadless(draw);
    renderer = drawing.get();
    t.engine->AddSystem(std::move(drawing));
    t.engine->AddSystem(ads.MakeCard());
    // Under the card: a red button over the whole screen that counts its clicks.
    t.Load([&](eng::Scene& s) {
      s.CreateObject("Camera")->AddComponent<eng::Camera>();
      eng::GameObject* canvas = s.CreateObject("Canvas");
      canvas->AddComponent<eng::Canvas>();
      eng::GameObject* o = s.CreateObject("Under", canvas->transform());
      o->transform()->SetLocalPosition({270, 480, 0});
      auto* look = o->AddComponent<eng::Image>();
      look->size = {540, 960};
      look->SetColor(kRed);
      under = o->AddComponent<eng::Button>();
    });
    under->onClick.AddListener(under, [this] { clicks++; });
    t.context().time().SetTimeScale(0);  // the game stands still behind an advertisement
  }
  ~Local() {
    t.context().frameEvents().Clear();
    t.context().time().SetTimeScale(1);
  }

  /// A loaded advertisement whose rewards are counted, with the thread each came on.
  std::unique_ptr<eng::RewardedAd> Loaded() {
    auto ad = ads.CreateRewardedAd("unit");
    ad->OnUserEarnedReward([this](const eng::AdReward&) { rewardThreads.push_back(std::this_thread::get_id()); });
    ad->Load(eng::AdRequest::Default());
    t.Frames(static_cast<int>(ads.options().loadSeconds * 60) + 1);
    return ad;
  }
  /// A click (press and release) at canvas point (x, y), and the frame it arrives in.
  void Click(float x, float y) {
    eng::InputEvent e;
    e.x = x;
    e.y = 960 - y;  // the window's y runs down
    e.kind = eng::InputEvent::Kind::MouseDown;
    t.context().frameEvents().Push(e);
    e.kind = eng::InputEvent::Kind::MouseUp;
    t.context().frameEvents().Push(e);
    t.Frames(1);
  }
  eng::Color Centre() {
    std::vector<unsigned char> rgb;
    int w = 0, h = 0;
    if (!renderer->CaptureRGB(rgb, w, h)) return {};
    const unsigned char* p = &rgb[(static_cast<size_t>(h / 2) * w + w / 2) * 3];
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, 1};
  }

  eng::LocalAdvertising ads;  // outlives the engine, whose card points at it
  TestEngine t;
  eng::Renderer* renderer = nullptr;
  eng::Button* under = nullptr;
  int clicks = 0;
  std::vector<std::thread::id> rewardThreads;
};

TEST(LocalAdvertising, LoadsAfterItsDelayInUnscaledTimeOrNever) {
  struct Case {
    const char* name;
    eng::AdFill fill;
    int loadedAtFrame;  // 0: never
  } cases[] = {
      {"fill", eng::AdFill::Fill, 60},
      {"slow", eng::AdFill::Slow, 240},
      {"no fill", eng::AdFill::NoFill, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    eng::LocalAdOptions options;
    options.fill = c.fill;
    Local l(options);
    auto ad = l.ads.CreateRewardedAd("unit");
    ad->Load(eng::AdRequest::Default());
    const int until = c.loadedAtFrame ? c.loadedAtFrame : 600;
    l.t.Frames(until - 1);
    EXPECT_FALSE(ad->IsLoaded());
    ad->Load(eng::AdRequest::Default());  // asking again does not start the wait over
    l.t.Frames(1);
    EXPECT_EQ(ad->IsLoaded(), c.loadedAtFrame != 0);
  }
}

TEST(LocalAdvertising, TheRewardComesAtTheCountdownsEndOnlyAndFromTheServicesThread) {
  Local l;
  auto ad = l.Loaded();
  ASSERT_TRUE(ad->IsLoaded());
  ad->Show();
  EXPECT_FALSE(ad->IsLoaded()) << "a shown advertisement is used up";
  EXPECT_TRUE(l.ads.showing());
  l.t.Frames(5 * 60 - 1);
  EXPECT_TRUE(l.rewardThreads.empty());
  EXPECT_NEAR(l.ads.secondsLeft(), 1.0 / 60, 1e-6);
  l.t.Frames(1);
  ASSERT_EQ(l.rewardThreads.size(), 1u);
  EXPECT_NE(l.rewardThreads[0], std::this_thread::get_id());
  EXPECT_FALSE(l.ads.showing()) << "the card goes once the reward is earned";
  l.t.Frames(600);
  EXPECT_EQ(l.rewardThreads.size(), 1u);
  ad->Show();
  EXPECT_FALSE(l.ads.showing()) << "nothing to show without a new load";
}

TEST(LocalAdvertising, TheCardTakesEveryPressAndItsCloseButtonEndsItWithoutAReward) {
  Local l;
  auto ad = l.Loaded();
  l.Click(270, 480);
  EXPECT_EQ(l.clicks, 1) << "the button under works while no card is up";
  ad->Show();
  l.t.Frames(1);
  for (eng::Vector2 p : {eng::Vector2{270, 480}, eng::Vector2{60, 900}, eng::Vector2{270, 40}}) {
    l.Click(p.x, p.y);
    EXPECT_TRUE(l.t.context().frameEvents().Consumed(0) && l.t.context().frameEvents().Consumed(1));
    EXPECT_FALSE(l.t.context().input().tapBegan()) << "a press on the card is not a tap";
  }
  EXPECT_EQ(l.clicks, 1) << "nothing under the card reacts";
  EXPECT_TRUE(l.ads.showing());
  // The close button sits in the top right corner.
  l.Click(540 - 26 - 42, 960 - 26 - 42);
  EXPECT_FALSE(l.ads.showing());
  l.t.Frames(10 * 60);
  EXPECT_TRUE(l.rewardThreads.empty()) << "closed early: no reward";
  l.Click(270, 480);
  EXPECT_EQ(l.clicks, 2) << "the game gets its presses back";
}

TEST(LocalAdvertising, TheCardIsDrawnOverEverythingWhileItPlays) {
  Local l({}, true);  // no pictures: the card is its plain colour
  auto ad = l.Loaded();
  EXPECT_EQ(l.Centre().r, 1);
  ad->Show();
  l.t.Frames(1);
  eng::Color shown = l.Centre();
  EXPECT_FALSE(shown.r > 0.9f && shown.g < 0.1f) << "the red screen under it is covered";
  l.ads.Close();
  l.t.Frames(1);
  EXPECT_EQ(l.Centre().r, 1);
}

// The card's pictures are rasterised ahead, while no advertisement plays: showing one costs no
// frame their rasterising (a full-screen card took 20 ms and more as it was first drawn).
TEST(LocalAdvertising, TheCardsPicturesAreReadyBeforeItShows) {
  eng::LocalAdOptions options;
  options.look.card = "Ui/AdCard";
  options.look.closeButton = "Ui/ButtonRoundRed";
  Local l(options, true);
  if (!l.t.context().resources().Load<eng::Sprite>(options.look.card)) GTEST_SKIP() << "the game's pictures are not here";
  auto ad = l.Loaded();
  const long before = l.renderer->spriteCounts().rasterisedAtDraw;
  ad->Show();
  l.t.Frames(2);
  EXPECT_EQ(l.renderer->spriteCounts().rasterisedAtDraw, before);
  l.ads.Close();
}

TEST(LocalAdvertising, AHandleLetGoWhileItsCardPlaysTakesTheCardAndTheRewardWithIt) {
  Local l;
  auto ad = l.Loaded();
  ad->Show();
  ad.reset();
  EXPECT_FALSE(l.ads.showing());
  l.t.Frames(10 * 60);
  EXPECT_TRUE(l.rewardThreads.empty());
}

TEST(LocalAdvertising, TheCardAsksForItsWordsEachTimeItShows) {
  int asked = 0;
  eng::LocalAdOptions options;
  options.look.texts = [&] {
    asked++;
    return eng::AdCardTexts{};
  };
  Local l(options);
  for (int show = 1; show <= 2; show++) {
    auto ad = l.Loaded();
    ad->Show();
    for (int i = 0; i < 3; i++) l.Click(270, 480);  // the card comes up to date for each press
    EXPECT_EQ(asked, show) << "once per show: the language may change between two";
    l.ads.Close();
  }
}

TEST(LocalAdvertising, InitializationCompletesFromTheServicesThread) {
  eng::LocalAdvertising ads;
  std::thread::id on;
  ads.Initialize([&] { on = std::this_thread::get_id(); });
  EXPECT_NE(on, std::thread::id{}) << "handed over before Initialize returns";
  EXPECT_NE(on, std::this_thread::get_id());
}

}  // namespace
