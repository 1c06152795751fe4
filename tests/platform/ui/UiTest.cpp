// The canvas: button listeners from scene data kept apart from those added by code, copies that
// carry only scene data, sliders, drawing, and pointer presses routed to the top-most control.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "TestEngine.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Camera.h"
#include "platform/core/FrameEvents.h"
#include "platform/core/Log.h"
#include "platform/input/EventPump.h"
#include "platform/input/internal/SdlInput.h"
#include "platform/render/Button.h"
#include "platform/render/Image.h"
#include "platform/render/OffscreenTarget.h"
#include "platform/render/Slider.h"
#include "platform/ui/UiSystem.h"

namespace {

using Calls = std::vector<std::string>;

// Test listener that logs every call it gets, so a test can compare the log for both content and
// order. calls and levels are not declared in Fields; only the four operations are.
struct Probe : eng::Behaviour {
  ENG_COMPONENT(Probe)
 public:
  Calls calls;
  std::vector<float> levels;
  void Count(int n) { calls.push_back("count " + std::to_string(n)); }
  void Say(std::string s) { calls.push_back("say " + s); }
  void Changed() { calls.push_back("changed"); }
  void Level(float f) { levels.push_back(f); }
  // The strings given here are the names that persistent listeners use, as in {probe, "Count",
  // ...}. Rename one here and the tests that spell it must change too.
  void Fields(eng::FieldVisitor& v) override {
    v.Op<&Probe::Count>("Count");
    v.Op<&Probe::Say>("Say");
    v.Op<&Probe::Changed>("Changed");
    v.Op<&Probe::Level>("Level");
  }
};

/// Declares its operations by descriptor, as the game's behaviours do.
struct Tally final : eng::Behaviour {
  ENG_COMPONENT(Tally)
 public:
  Calls calls;
  void Add(int n) { calls.push_back("add " + std::to_string(n)); }
  void Say(std::string s) { calls.push_back("say " + s); }
  // The descriptor ties the method and its name together, so a listener is built with CallTo and
  // no name is spelled at the call site. Being static constexpr, it can also feed the compile-time
  // checks below through decltype.
  static constexpr eng::Operation<&Tally::Add> addOp{"Add"};
  static constexpr eng::Operation<&Tally::Say> sayOp{"Say"};
  void Fields(eng::FieldVisitor& v) override { v(*this, addOp, sayOp); }
};

// A listener made from a descriptor compiles only for the operation's own class and a fitting argument.
template <class Target, class Op, class... A>
concept Listenable = requires(Target& t, const Op& op, A&&... a) { eng::CallTo(t, op, std::forward<A>(a)...); };
// The first two must compile: an int for Add, and a string literal's type for Say, which converts
// to std::string. The next three must not: a string where an int is wanted, one argument too many,
// and a Probe as target of a Tally operation. A failure here stops the build instead of failing a
// test.
static_assert(Listenable<Tally, decltype(Tally::addOp), int>);
static_assert(Listenable<Tally, decltype(Tally::sayOp), const char*>);
static_assert(!Listenable<Tally, decltype(Tally::addOp), std::string>);
static_assert(!Listenable<Tally, decltype(Tally::addOp), int, int>);
static_assert(!Listenable<Probe, decltype(Tally::addOp), int>);

// The position is local, so `centre` is an offset from the parent: {5, 0} under a panel means 5
// units from the panel's centre, before the panel's scale is applied.
eng::GameObject* AddElementObject(eng::Scene& s, eng::Transform* parent, const char* name, eng::Vector2 centre) {
  eng::GameObject* go = s.CreateObject(name, parent);
  go->transform()->SetLocalPosition({centre.x, centre.y, 0});
  return go;
}

/// A button whose look is an Image of `size` centred at `centre` (canvas pixels).
eng::Button* AddButton(eng::Scene& s, eng::Transform* parent, const char* name, eng::Vector2 centre,
                       eng::Vector2 size = {200, 100}) {
  eng::GameObject* go = AddElementObject(s, parent, name, centre);
  go->AddComponent<eng::Image>()->size = size;
  return go->AddComponent<eng::Button>();
}

// Returns the transform, not the canvas, because callers go on to parent their elements to it. A
// canvas with a higher sortingOrder lies above one with a lower order, whichever was made first.
eng::Transform* AddCanvas(eng::Scene& s, const char* name, int sortingOrder = 0) {
  eng::GameObject* go = s.CreateObject(name);
  go->AddComponent<eng::Canvas>()->sortingOrder = sortingOrder;
  return go->transform();
}

// Persistent listeners come from scene data, the others from AddListener. The click must run the
// persistent ones first, in list order, and RemoveAllListeners must leave them alone.
TEST(ClickEvent, SceneDataListenersRunFirstAndSurviveRemoveAll) {
  TestEngine t;
  eng::Button* button = nullptr;
  Probe* probe = nullptr;
  eng::GameObject* doomed = nullptr;
  t.Load([&](eng::Scene& s) {
    probe = s.CreateObject("Probe")->AddComponent<Probe>();
    doomed = s.CreateObject("Doomed");
    Probe* dead = doomed->AddComponent<Probe>();
    button = AddButton(s, AddCanvas(s, "Canvas"), "Button", {100, 100});
    // The listener whose target will be destroyed stands at the head of the list, so the test also
    // shows that a dead target does not stop the ones behind it.
    button->onClick.persistent.push_back({dead, "Count", eng::OpArg::Int(1)});
    button->onClick.persistent.push_back({probe, "Count", eng::OpArg::Int(3)});
    button->onClick.persistent.push_back({probe, "Say", eng::OpArg::String("hi")});
  });
  t.scene().Destroy(doomed);
  t.Frames(1);
  button->onClick.AddListener(probe, [&] { probe->calls.push_back("code"); });

  button->Click();
  EXPECT_EQ(probe->calls, (Calls{"count 3", "say hi", "code"}));

  button->onClick.RemoveAllListeners();
  probe->calls.clear();
  button->Click();
  EXPECT_EQ(probe->calls, (Calls{"count 3", "say hi"}));
  // Two persistent listeners have just run, yet the count is 0: listenerCount covers the listeners
  // added by code.
  EXPECT_EQ(button->onClick.listenerCount(), 0u);
}

TEST(ClickEvent, ListenersMadeFromOperationDescriptorsCallThem) {
  TestEngine t;
  Tally* tally = nullptr;
  eng::Button* button = nullptr;
  t.Load([&](eng::Scene& s) {
    tally = s.CreateObject("Tally")->AddComponent<Tally>();
    button = AddButton(s, AddCanvas(s, "Canvas"), "Button", {100, 100});
    button->onClick.persistent.push_back(eng::CallTo(*tally, Tally::addOp, 3));
    button->onClick.persistent.push_back(eng::CallTo(*tally, Tally::sayOp, "hi"));
    button->onClick.persistent.push_back(eng::CallTo(*tally, Tally::addOp));  // no argument: 0
  });
  button->Click();
  EXPECT_EQ(tally->calls, (Calls{"add 3", "say hi", "add 0"}));
}

// A click works through the listeners that were there when it began. Adding or removing from
// inside a listener therefore shows its effect at the next Invoke.
TEST(ClickEvent, ListenerChangesDuringAClickApplyFromTheNextOne) {
  eng::ClickEvent click;
  eng::Object owner;
  Calls log;
  // Declared before the lambdas because the second listener captures both by reference. Its own id
  // is known only once AddListener has returned, and `last` is filled in later still; both are set
  // before the first Invoke reads them.
  eng::ClickEvent::ListenerId self = 0, last = 0;
  const auto first = click.AddListener(&owner, [&] { log.push_back("first"); });
  self = click.AddListener(&owner, [&] {
    log.push_back("self");
    click.RemoveListener(self);
    click.RemoveListener(last);
    click.AddListener(&owner, [&] { log.push_back("added"); });
  });
  last = click.AddListener(&owner, [&] { log.push_back("last"); });

  click.Invoke();
  // "last" still runs although "self" removed it a moment earlier, and "added" is absent because
  // it was registered during this click.
  EXPECT_EQ(log, (Calls{"first", "self", "last"}));
  log.clear();
  click.Invoke();
  // "self" and "last" are gone now. "added" appears once, since "self" ran a single time and so
  // registered a single copy.
  EXPECT_EQ(log, (Calls{"first", "added"}));

  log.clear();
  click.RemoveListener(first);
  click.RemoveListener(9999);  // unknown: nothing happens
  click.Invoke();
  EXPECT_EQ(log, (Calls{"added"}));
}

// Covers owners that go away in three ways: destroyed with their object before the click, deleted
// by an earlier listener during it, and removed as a single component.
TEST(ClickEvent, ListenersWhoseOwnerIsGoneAreSkippedAndDropped) {
  TestEngine t;
  eng::Button* button = nullptr;
  Probe* keeper = nullptr;
  Probe* leaver = nullptr;
  Probe* victim = nullptr;
  t.Load([&](eng::Scene& s) {
    button = AddButton(s, AddCanvas(s, "Canvas"), "Button", {100, 100});
    keeper = s.CreateObject("Keeper")->AddComponent<Probe>();
    leaver = s.CreateObject("Leaver")->AddComponent<Probe>();
    victim = s.CreateObject("Victim")->AddComponent<Probe>();
  });
  Calls log;
  auto* owner = new eng::Object;  // freed by the first listener, during the click
  button->onClick.AddListener(keeper, [&] {
    log.push_back("keeper");
    // exchange sets the pointer to null before the delete, because this listener runs again on
    // later clicks; by then it deletes a null pointer, which does nothing.
    delete std::exchange(owner, nullptr);
  });
  // Registered while the owner is still alive. The listener ahead of it deletes that owner, so
  // liveness has to be tested right before each call, not once at the start of the click.
  button->onClick.AddListener(owner, [&] { log.push_back("freed during the click"); });
  button->onClick.AddListener(leaver, [&] { log.push_back("leaver"); });
  button->onClick.AddListener(victim, [&] { log.push_back("victim"); });
  t.scene().Destroy(victim->gameObject());
  t.Frames(1);

  button->Click();
  EXPECT_EQ(log, (Calls{"keeper", "leaver"}));
  // Four listeners were added. Those of the deleted owner and of the victim are dropped, which
  // leaves keeper and leaver.
  EXPECT_EQ(button->onClick.listenerCount(), 2u) << "the listeners of gone owners are dropped";

  // A component removed on its own is gone too, though its object stays.
  t.scene().Destroy(leaver);
  t.Frames(1);
  log.clear();
  button->Click();
  EXPECT_EQ(log, (Calls{"keeper"}));

  eng::LogCapture capture;
  // An ownerless listener is refused: the id returned is 0, one warning is logged, and the count
  // stays at 1 for the keeper.
  EXPECT_EQ(button->onClick.AddListener(nullptr, [&] { log.push_back("ownerless"); }), 0u);
  EXPECT_EQ(capture.Count("[ui] warning: a click listener added by code needs an owner"), 1);
  EXPECT_EQ(button->onClick.listenerCount(), 1u);
}

TEST(Button, CopyOfATemplateCallsTheCopysBehaviourAndCarriesNoCodeListener) {
  TestEngine t;
  eng::GameObject* dialog = nullptr;
  Probe* templateProbe = nullptr;
  int codeCalls = 0;
  t.Load([&](eng::Scene& s) {
    dialog = s.CreateTemplate("Dialog");
    templateProbe = dialog->AddComponent<Probe>();
    eng::Button* ok = AddButton(s, dialog->transform(), "Ok", {0, 0});
    // The target is the template's own Probe. Instantiate has to point the copied listener at the
    // matching Probe in the copy, otherwise a click on the copy would call into the template.
    ok->onClick.persistent.push_back({templateProbe, "Count", eng::OpArg::Int(7)});
    ok->onClick.AddListener(ok, [&] { codeCalls++; });
  });

  eng::GameObject* copy = t.scene().Instantiate(*dialog);
  auto* button = copy->GetComponentInChildren<eng::Button>();
  auto* probe = copy->GetComponent<Probe>();
  // Fatal on purpose: if both lookups gave the same button, the checks below would say nothing
  // about copies.
  ASSERT_NE(button, dialog->GetComponentInChildren<eng::Button>());
  EXPECT_EQ(button->onClick.listenerCount(), 0u);

  button->Click();
  EXPECT_EQ(probe->calls, (Calls{"count 7"}));
  // An empty log here together with "count 7" above proves the target was moved to the copy, not
  // shared by both.
  EXPECT_TRUE(templateProbe->calls.empty());
  EXPECT_EQ(codeCalls, 0);
}

TEST(Button, IgnoresClicksWhenDisabledOrInactive) {
  const struct {
    const char* name;
    void (*disable)(eng::Button&);
  } cases[] = {
      {"not interactable", [](eng::Button& b) { b.interactable = false; }},
      {"object inactive", [](eng::Button& b) { b.gameObject()->SetActive(false); }},
      {"component disabled", [](eng::Button& b) { b.SetEnabled(false); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new engine for every case, so that one way of disabling the button cannot hide a fault in
    // the next.
    TestEngine t;
    eng::Button* button = nullptr;
    t.Load([&](eng::Scene& s) { button = AddButton(s, AddCanvas(s, "Canvas"), "Button", {100, 100}); });
    int clicks = 0;
    // The listener is added before the button is disabled, so a count of 0 means the click was
    // ignored, not that nobody was listening.
    button->onClick.AddListener(button, [&] { clicks++; });
    c.disable(*button);
    button->Click();
    EXPECT_EQ(clicks, 0);
  }
}

// SetValue clamps first and then compares with the current value, so listeners hear the clamped
// number and hear nothing when it has not moved.
TEST(Slider, ClampsAndNotifiesOnlyRealChanges) {
  TestEngine t;
  eng::Slider* slider = nullptr;
  Probe* probe = nullptr;
  t.Load([&](eng::Scene& s) {
    probe = s.CreateObject("Probe")->AddComponent<Probe>();
    slider = AddElementObject(s, AddCanvas(s, "Canvas"), "Volume", {100, 100})->AddComponent<eng::Slider>();
    slider->maxValue = 10;
    // The game's handlers take no argument and read the slider; others get the value.
    slider->onValueChanged.push_back({probe, "Changed", {}});
    // The argument is left empty, so Level receives the slider's new value, while Changed above
    // takes no parameter and is simply called.
    slider->onValueChanged.push_back({probe, "Level", {}});
  });
  std::vector<float> heard;
  slider->listeners.push_back([&](float v) { heard.push_back(v); });

  slider->SetValue(15);
  EXPECT_FLOAT_EQ(slider->value(), 10);
  slider->SetValue(10);  // unchanged: silent
  slider->SetValue(-3);
  EXPECT_FLOAT_EQ(slider->value(), 0);
  slider->SetValueWithoutNotify(4);
  EXPECT_FLOAT_EQ(slider->value(), 4);
  // The silent setter clamps as well: 40 becomes 10, and no listener is told.
  slider->SetValueWithoutNotify(40);
  EXPECT_FLOAT_EQ(slider->value(), 10);

  // Five set calls give two notifications: 15 arrives as 10 and -3 as 0. The repeated 10 and the
  // two silent calls add nothing.
  EXPECT_EQ(heard, (std::vector<float>{10, 0}));
  EXPECT_EQ(probe->levels, (std::vector<float>{10, 0}));
  EXPECT_EQ(probe->calls, (Calls{"changed", "changed"}));
}

TEST(UiElement, RectIsCentredAndScaledThroughTheHierarchy) {
  TestEngine t;
  eng::Image* image = nullptr;
  t.Load([&](eng::Scene& s) {
    eng::GameObject* parent = AddElementObject(s, AddCanvas(s, "Canvas"), "Panel", {50, 50});
    parent->transform()->SetLocalScale({-2, 2, 1});  // a mirrored parent still gives a positive size
    image = AddElementObject(s, parent->transform(), "Icon", {5, 0})->AddComponent<eng::Image>();
    image->size = {10, 5};
  });
  // The icon's centre is 50 + (-2 * 5) = 40 across and 50 up. Its 10 x 5 size grows to 20 x 10
  // using the scale without its sign, so the lower left corner is 40 - 10 = 30 and 50 - 5 = 45.
  const eng::UiRect r = image->rect();
  EXPECT_FLOAT_EQ(r.x, 30);
  EXPECT_FLOAT_EQ(r.y, 45);
  EXPECT_FLOAT_EQ(r.w, 20);
  EXPECT_FLOAT_EQ(r.h, 10);
}

/// A 100 x 100 offscreen target, cleared to black; pixels are read in canvas coordinates.
class DrawTarget {
  eng::OffscreenTarget _target{100, 100};
  std::vector<unsigned char> _rgb;

 public:
  DrawTarget() { Clear(); }

  bool ok() const { return _target.ok(); }
  void Clear() { ctx.Clear({0, 0, 0, 1}); }
  /// The colour at canvas point (x, y), y up, as 0xRRGGBB.
  unsigned Rgb(int x, int y) {
    // The failure value cannot be mistaken for a pixel, because a real colour fits in 24 bits.
    if (!_target.ReadRGB(_rgb)) return 0xdeadbeef;
    // Rows are stored from the top while y counts from the bottom, hence 99 - y, with three bytes
    // per pixel. Point (25, 25) is row 74, so its bytes start at (74 * 100 + 25) * 3 = 22275. Both
    // coordinates must lie in 0..99, as nothing checks them here.
    const unsigned char* p = &_rgb[(static_cast<size_t>(99 - y) * 100 + x) * 3];
    return (unsigned{p[0]} << 16) | (unsigned{p[1]} << 8) | p[2];
  }

  // Must stay declared after _target: members are initialised in declaration order and this
  // reference is taken from it. The constructor body then clears through it.
  eng::DrawContext& ctx = _target.context();
};

TEST(Image, WithoutASpriteFillsItsRectAndDimsWithADisabledButton) {
  TestEngine t;
  eng::Image* image = nullptr;
  t.Load([&](eng::Scene& s) {
    image = AddElementObject(s, AddCanvas(s, "Canvas"), "Swatch", {25, 25})->AddComponent<eng::Image>();
    image->size = {30, 30};
    image->tint = {1, 0, 0, 1};
  });
  DrawTarget target;
  ASSERT_TRUE(target.ok()) << SDL_GetError();

  image->Draw(target.ctx);
  EXPECT_EQ(target.Rgb(25, 25), 0xff0000u);
  EXPECT_EQ(target.Rgb(25, 75), 0x000000u);  // canvas y runs up: the top half stays clear
  EXPECT_EQ(target.Rgb(45, 25), 0x000000u);

  target.Clear();
  // The image has no state of its own for this; the look changes because a Button on the same
  // object is not interactable.
  image->gameObject()->AddComponent<eng::Button>()->interactable = false;
  image->Draw(target.ctx);
  const unsigned red = target.Rgb(25, 25) >> 16;
  // Half of 255 is about 128; the margin of 2 leaves room for rounding in the blend.
  EXPECT_NEAR(static_cast<int>(red), 128, 2);
}

TEST(Image, DrawsItsSpriteTintedAndFittedWhenKeepingTheAspect) {
  DrawTarget target;  // outlives the scene: the sprite's textures belong to its renderer
  ASSERT_TRUE(target.ok()) << SDL_GetError();
  TestEngine t;
  eng::Image* image = nullptr;
  t.Load([&](eng::Scene& s) {
    image = AddElementObject(s, AddCanvas(s, "Canvas"), "Picture", {50, 50})->AddComponent<eng::Image>();
    image->size = {40, 40};
    // The picture is plain white, so multiplying by this tint gives pure blue wherever the sprite
    // is drawn and leaves black where it is not.
    image->tint = {0, 0, 1, 1};
    image->sprite = eng::Sprite::FromMemory(
        R"(<svg xmlns="http://www.w3.org/2000/svg" width="20" height="10"><rect width="20" height="10" fill="#fff"/></svg>)",
        true, "wide");
  });

  image->Draw(target.ctx);  // stretched over 30..70 x 30..70
  EXPECT_EQ(target.Rgb(50, 50), 0x0000ffu);
  EXPECT_EQ(target.Rgb(50, 66), 0x0000ffu);

  target.Clear();
  image->preserveAspect = true;  // 40 x 20, centred: y 40..60
  image->Draw(target.ctx);
  // The 20 x 10 picture is doubled to fit the 40 wide rect. Height 66 was blue when stretched and
  // must now be empty, as must 34 on the other side, while x 32 still lies within the full width.
  EXPECT_EQ(target.Rgb(50, 50), 0x0000ffu);
  EXPECT_EQ(target.Rgb(32, 50), 0x0000ffu);
  EXPECT_EQ(target.Rgb(50, 66), 0x000000u);
  EXPECT_EQ(target.Rgb(50, 34), 0x000000u);
}

TEST(Slider, DrawsTheFillUpToTheHandleAndTheRestDarker) {
  TestEngine t;
  eng::Slider* slider = nullptr;
  t.Load([&](eng::Scene& s) {
    slider = AddElementObject(s, AddCanvas(s, "Canvas"), "Volume", {50, 50})->AddComponent<eng::Slider>();
    slider->size = {80, 20};
    slider->fillColor = {0, 1, 0, 1};
    slider->handleColor = {1, 1, 1, 1};
  });
  // The element spans x 10..90 and the handle's centre keeps 10 away from each end, which leaves
  // 60 of travel: 20 + 0.25 * 60 = 35.
  slider->SetValueWithoutNotify(0.25f);  // the handle travels from x 20 to 80: it sits at 35
  DrawTarget target;
  ASSERT_TRUE(target.ok()) << SDL_GetError();

  slider->Draw(target.ctx);
  EXPECT_EQ(target.Rgb(20, 50), 0x00ff00u);
  EXPECT_EQ(target.Rgb(35, 50), 0xffffffu);
  // Past the handle the bar has the fill colour darkened: 0x59 is 89, about 35 percent of 255.
  EXPECT_EQ(target.Rgb(70, 50), 0x005900u);
  EXPECT_EQ(target.Rgb(70, 56), 0x000000u);  // the track is a thin bar
}

TEST(Slider, PicturesStretchTheBarAndCropTheFillAtTheHandle) {
  DrawTarget target;  // outlives the scene: the sprites' textures belong to its renderer
  ASSERT_TRUE(target.ok()) << SDL_GetError();
  TestEngine t;
  eng::Slider* slider = nullptr;
  auto picture = [](const char* body, const char* name) {
    return eng::Sprite::FromMemory(std::string(R"(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="10">)") +
                                       body + "</svg>",
                                   true, name);
  };
  t.Load([&](eng::Scene& s) {
    slider = AddElementObject(s, AddCanvas(s, "Canvas"), "Volume", {50, 50})->AddComponent<eng::Slider>();
    slider->size = {80, 20};
    slider->trackSprite = picture(R"(<rect width="100" height="10" fill="#808080"/>)", "track");
    // Red on its left half, blue on its right: a squashed fill would show blue near the handle.
    slider->fillSprite =
        picture(R"(<rect width="50" height="10" fill="#f00"/><rect x="50" width="50" height="10" fill="#00f"/>)", "fill");
    // With alpha 0 the handle does not cover the place where the fill ends, so the pixels on both
    // sides of x 35 show the bar itself.
    slider->handleColor = {1, 1, 1, 0};  // out of the way
  });
  // The handle travels from x 20 to 80; the bar, half its height, runs 15..85 over y 45..55.
  slider->SetValueWithoutNotify(0.25f);  // the handle at 35
  slider->Draw(target.ctx);
  EXPECT_EQ(target.Rgb(18, 50), 0xff0000u);
  // The fill picture spans the whole bar, 15..85, and changes from red to blue at 50. Cut off at
  // 35 it is red throughout; squeezed into 15..35 it would turn blue at 25, and this pixel would
  // be blue.
  EXPECT_EQ(target.Rgb(32, 50), 0xff0000u) << "cropped, not squashed";
  EXPECT_EQ(target.Rgb(40, 50), 0x808080u);
  EXPECT_EQ(target.Rgb(82, 50), 0x808080u);
  EXPECT_EQ(target.Rgb(50, 58), 0x000000u);

  target.Clear();
  slider->SetValueWithoutNotify(1);
  slider->Draw(target.ctx);
  EXPECT_EQ(target.Rgb(32, 50), 0xff0000u);
  // At full value the handle stands at 80, so the fill now reaches beyond 50, where its blue half
  // begins.
  EXPECT_EQ(target.Rgb(70, 50), 0x0000ffu) << "the fill's own right half, up to the handle";
}

TEST(LetterboxToLogical, MapsThroughTheBarsAndTheScale) {
  const struct {
    const char* name;
    eng::Vector2 window;
    eng::Vector2 point;
  } cases[] = {
      {"exact fit", {540, 960}, {100, 200}},
      {"bars left and right", {1080, 960}, {370, 200}},
      {"bars above and below", {540, 1920}, {100, 680}},
      {"twice the size", {1080, 1920}, {200, 400}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case must land on (100, 200). With side bars the scale is 1 and each bar is (1080 -
    // 540) / 2 = 270 wide, so 370 - 270 = 100. With bars above and below each is 480 high, so 680
    // - 480 = 200. At double size both coordinates are halved.
    const eng::Vector2 p = eng::LetterboxToLogical(c.point, c.window, {540, 960});
    EXPECT_FLOAT_EQ(p.x, 100);
    EXPECT_FLOAT_EQ(p.y, 200);
  }
}

TEST(WindowToCanvas, GoesThroughTheWindowsLetterboxAndFlipsY) {
  // The last argument 0 keeps a video driver already chosen in the environment; otherwise the
  // dummy driver lets the test run without a display.
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
  SDL_Window* window = SDL_CreateWindow("ui", 0, 0, 1080, 960, SDL_WINDOW_HIDDEN);
  ASSERT_NE(window, nullptr) << SDL_GetError();
  SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  ASSERT_NE(renderer, nullptr) << SDL_GetError();
  SDL_RenderSetLogicalSize(renderer, 540, 960);  // bars 270 wide on both sides
  eng::Screen screen;
  screen.SetSize(540, 960);
  const Uint32 id = SDL_GetWindowID(window);

  // A click and a touch 100 px into the picture, 200 px down, as SDL's queue hands them over: the
  // renderer has rescaled them on the way, so they must not be converted a second time.
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  SDL_Event click{};
  click.type = SDL_MOUSEBUTTONDOWN;
  click.button.windowID = id;
  click.button.button = SDL_BUTTON_LEFT;
  click.button.x = 370;
  click.button.y = 200;
  SDL_Event touch{};
  touch.type = SDL_FINGERDOWN;
  touch.tfinger.windowID = id;
  // SDL gives touch positions as fractions of the window, unlike the mouse's pixels, so the same
  // point has to be divided by the window size.
  touch.tfinger.x = 370.0f / 1080;
  touch.tfinger.y = 200.0f / 960;
  ASSERT_EQ(SDL_PushEvent(&click), 1);
  ASSERT_EQ(SDL_PushEvent(&touch), 1);
  std::vector<eng::Vector2> seen;
  SDL_Event e;
  // The queue may hold other events too, so just the two kinds under test are collected. The
  // window and renderer are destroyed after this loop, since the conversions are given the
  // window's id.
  while (SDL_PollEvent(&e)) {
    const eng::InputEvent in = eng::ToInputEvent(e);
    if (in.kind == eng::InputEvent::Kind::MouseDown) seen.push_back(eng::WindowToCanvas(screen, in.x, in.y, in.windowId));
    if (in.kind == eng::InputEvent::Kind::FingerDown) seen.push_back(eng::TouchToCanvas(screen, in.x, in.y, in.windowId));
  }
  SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);

  // Without this check an empty list would let the loop below pass without testing anything. The
  // expected y is 960 - 200 = 760, as the canvas counts upwards.
  ASSERT_EQ(seen.size(), 2u);
  for (eng::Vector2 p : seen) {
    EXPECT_NEAR(p.x, 100, 0.5f);
    EXPECT_NEAR(p.y, 760, 0.5f);
  }
}

// Pointer routing: SDL events, translated as the event pump does, pushed through FrameEvents in a
// headless engine, in logical coordinates (window id 0), as a window run delivers them.
class UiRouting : public ::testing::Test {
 protected:
  void SetUp() override {
    t.context().frameEvents().Clear();
    // Has to match the 540 x 960 written into Mouse and Finger below, which use it to flip y and
    // to scale touches.
    t.context().screen().SetSize(540, 960);
    t.engine->AddSystem(std::make_unique<eng::EventPump>(false));
    t.engine->AddSystem(std::make_unique<eng::UiSystem>());
  }
  void TearDown() override { t.context().frameEvents().Clear(); }

  /// Pushes `events` and runs one frame; returns which of them the UI consumed.
  std::vector<bool> Run(const std::vector<SDL_Event>& events) {
    // The whole batch goes in before one frame runs, so a press and its release can reach the UI
    // in the same frame. Consumed(i) is then read as the answer for events[i], which holds only if
    // nothing stands in front of the batch.
    for (const SDL_Event& e : events) t.context().frameEvents().Push(eng::ToInputEvent(e));
    t.Frames(1);
    std::vector<bool> consumed;
    for (size_t i = 0; i < events.size(); i++) consumed.push_back(t.context().frameEvents().Consumed(i));
    return consumed;
  }

  TestEngine t;
};

// Takes canvas coordinates and turns y over for SDL, which counts down from the top: y 300 becomes
// 960 - 300 = 660. The window id stays 0. Motion and button events keep their position in
// different members of the SDL union, so the type decides which one is filled.
SDL_Event Mouse(Uint32 type, float x, float y, Uint32 which = 0) {
  SDL_Event e{};
  e.type = type;
  const int sx = static_cast<int>(x), sy = static_cast<int>(960 - y);
  if (type == SDL_MOUSEMOTION) {
    e.motion.x = sx;
    e.motion.y = sy;
    e.motion.which = which;
  } else {
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = sx;
    e.button.y = sy;
    e.button.which = which;
  }
  return e;
}
SDL_Event Down(float x, float y, Uint32 which = 0) { return Mouse(SDL_MOUSEBUTTONDOWN, x, y, which); }
SDL_Event Up(float x, float y, Uint32 which = 0) { return Mouse(SDL_MOUSEBUTTONUP, x, y, which); }
SDL_Event Move(float x, float y) { return Mouse(SDL_MOUSEMOTION, x, y); }
SDL_Event Finger(Uint32 type, float x, float y) {
  SDL_Event e{};
  e.type = type;
  // The same id for press and release, so that both belong to one finger.
  e.tfinger.fingerId = 3;
  e.tfinger.x = x / 540;
  e.tfinger.y = (960 - y) / 960;
  return e;
}

TEST_F(UiRouting, PressesOnAButtonClickItAndAreConsumed) {
  // The button covers x 170..370, y 250..350 (low on the screen, so a flipped y misses it).
  const struct {
    const char* name;
    std::vector<SDL_Event> events;
    int clicks;
    // One entry per event, in the same order as `events`.
    std::vector<bool> consumed;
    bool interactable = true;
  } cases[] = {
      {"mouse press and release", {Down(270, 300), Up(270, 300)}, 1, {true, true}},
      {"touch", {Finger(SDL_FINGERDOWN, 200, 330), Finger(SDL_FINGERUP, 200, 330)}, 1, {true, true}},
      {"motion while held still steers", {Down(270, 300), Move(300, 300), Up(300, 300)}, 1, {true, false, true}},
      {"press on empty space", {Down(50, 50), Up(50, 50)}, 0, {false, false}},
      {"synthetic mouse copy of a touch", {Down(270, 300, SDL_TOUCH_MOUSEID), Up(270, 300, SDL_TOUCH_MOUSEID)}, 0, {false, false}},
      {"sliding off cancels", {Down(270, 300), Up(50, 50)}, 0, {true, true}},
      {"release without a press on it", {Down(50, 50), Up(270, 300)}, 0, {false, false}},
      {"disabled button swallows the press", {Down(270, 300), Up(270, 300)}, 0, {true, true}, false},
  };
  eng::Button* button = nullptr;
  t.Load([&](eng::Scene& s) { button = AddButton(s, AddCanvas(s, "Canvas"), "Play", {270, 300}); });
  int clicks = 0;
  button->onClick.AddListener(button, [&] { clicks++; });
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    clicks = 0;
    // All cases share one button, so the count and this flag are set afresh each time. Every case
    // also ends with a release, so no press is carried over into the next.
    button->interactable = c.interactable;
    EXPECT_EQ(Run(c.events), c.consumed);
    EXPECT_EQ(clicks, c.clicks);
  }
}

TEST_F(UiRouting, TheTopMostElementTakesThePress) {
  Calls log;
  eng::GameObject* overlay = nullptr;
  t.Load([&](eng::Scene& s) {
    // Made first but sorted above the main canvas: a full-screen panel with no control.
    eng::Transform* top = AddCanvas(s, "Overlay", 1);
    overlay = AddElementObject(s, top, "Panel", {270, 480});
    overlay->AddComponent<eng::Image>()->size = {540, 960};
    // Hidden for the first half of the test, so the same press can be tried without the panel and
    // then with it.
    overlay->SetActive(false);

    eng::Transform* main = AddCanvas(s, "Main");
    eng::Button* lower = AddButton(s, main, "Lower", {270, 480});
    lower->onClick.AddListener(lower, [&] { log.push_back("lower"); });
    // Same place and size as "Lower" on the same canvas; being added later puts it on top.
    eng::Button* upper = AddButton(s, main, "Upper", {270, 480});
    upper->onClick.AddListener(upper, [&] { log.push_back("upper"); });
    // Its label lies on top of it and passes the press to the button.
    AddElementObject(s, upper->transform(), "Label", {0, 0})->AddComponent<eng::Image>()->size = {50, 20};
  });

  EXPECT_EQ(Run({Down(270, 480), Up(270, 480)}), (std::vector<bool>{true, true}));
  EXPECT_EQ(log, (Calls{"upper"}));

  log.clear();
  overlay->SetActive(true);
  EXPECT_EQ(Run({Down(270, 480), Up(270, 480)}), (std::vector<bool>{true, true}));
  // The panel has no control to click, yet it takes the press. Neither button below it may hear
  // anything.
  EXPECT_TRUE(log.empty());
}

TEST_F(UiRouting, DraggingASliderSetsItsValue) {
  eng::Slider* slider = nullptr;
  t.Load([&](eng::Scene& s) {
    slider = AddElementObject(s, AddCanvas(s, "Canvas"), "Volume", {270, 480})->AddComponent<eng::Slider>();
    // The handle is as wide as the slider is high, so its centre has 220 - 20 = 200 of travel. A
    // press at x 220 gives (220 - 170) / 200 = 0.25, which is 25 on the 0..100 scale.
    slider->size = {220, 20};  // the handle travels from x 170 to 370
    slider->maxValue = 100;
  });
  std::vector<float> heard;
  slider->listeners.push_back([&](float v) { heard.push_back(v); });

  EXPECT_EQ(Run({Down(220, 480)}), (std::vector<bool>{true}));
  EXPECT_EQ(Run({Move(320, 500)}), (std::vector<bool>{true}));  // off the track vertically: still dragging
  // Far beyond the end of the track at 370, so the value is clamped to 100.
  EXPECT_EQ(Run({Move(600, 480)}), (std::vector<bool>{true}));
  EXPECT_EQ(Run({Up(600, 480)}), (std::vector<bool>{true}));
  EXPECT_EQ(Run({Move(170, 480)}), (std::vector<bool>{false}));  // released: motion is not the UI's
  // The release at x 600 leaves the value at 100 and is therefore not heard. Had the last move, to
  // x 170, still counted as dragging, a 0 would follow here and the final value would be 0.
  EXPECT_EQ(heard, (std::vector<float>{25, 75, 100}));
  EXPECT_FLOAT_EQ(slider->value(), 100);
}

}  // namespace
