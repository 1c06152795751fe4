#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "TestEngine.h"
#include "platform/core/Camera.h"
#include "platform/core/FrameEvents.h"
#include "platform/core/InputState.h"
#include "platform/input/Device.h"
#include "platform/input/EventPump.h"
#include "platform/input/InputSystem.h"
#include "platform/input/internal/SdlInput.h"

namespace {

// The symbol comes from SDL's current keymap, which is enough for keys read by their place. Tests
// of command keys set the symbol themselves.
SDL_Event Key(SDL_Scancode code, bool down, bool repeat = false) {
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.key.repeat = repeat ? 1 : 0;
  e.key.keysym.scancode = code;
  e.key.keysym.sym = SDL_GetKeyFromScancode(code);
  return e;
}

// Only x varies, since steering is horizontal. Passing SDL_TOUCH_MOUSEID as `which` marks the
// event as the mouse copy of a touch.
SDL_Event MouseMotion(int x, Uint32 which = 0) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.which = which;
  e.motion.x = x;
  e.motion.y = 100;
  return e;
}

SDL_Event MouseDown(Uint8 button, Uint32 which = 0) {
  SDL_Event e{};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.button = button;
  e.button.which = which;
  return e;
}

SDL_Event Finger(Uint32 type) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.x = 0.5f;
  e.tfinger.y = 0.5f;
  return e;
}

// Any axis can be given, so the same builder also makes the vertical movement that must not steer.
SDL_Event LeftStickX(Sint16 value, Uint8 axis = SDL_CONTROLLER_AXIS_LEFTX) {
  SDL_Event e{};
  e.type = SDL_CONTROLLERAXISMOTION;
  e.caxis.axis = axis;
  e.caxis.value = value;
  return e;
}

SDL_Event Window(Uint8 event) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = event;
  return e;
}

/// Stands in for the user interface: takes every event of the frame when asked to.
class ConsumeAll final : public eng::EngineSystem {
 public:
  // Off by default, so events normally reach the input system; a test switches it on around the
  // frames in which a control should take them.
  bool active = false;
  void BeginFrame() override {
    if (!active) return;
    eng::FrameEvents& events = engine()->context().frameEvents();
    for (size_t i = 0; i < events.Current().size(); i++) events.Consume(i);
  }
};

class InputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    t.context().frameEvents().Clear();
    // A pump that does not poll, so real events in SDL's queue can't slip into a test.
    t.engine->AddSystem(std::make_unique<eng::EventPump>(false));
    auto consumer = std::make_unique<ConsumeAll>();
    // The engine takes ownership below; these plain pointers stay valid for as long as `t` lives.
    ui = consumer.get();
    t.engine->AddSystem(std::move(consumer));
    auto system = std::make_unique<eng::InputSystem>(false);
    input = system.get();
    t.engine->AddSystem(std::move(system));
    t.Load([](eng::Scene&) {});
  }
  void TearDown() override {
    t.context().frameEvents().Clear();
  }

  /// Runs one frame with `events`, as the event pump hands them over.
  void Frame(std::initializer_list<SDL_Event> events = {}) {
    // The events are pushed before the frame starts and read during it, so the state can be
    // checked as soon as this returns. Called without events, it runs one idle frame in which
    // whatever is held stays held.
    for (const SDL_Event& e : events) t.context().frameEvents().Push(eng::ToInputEvent(e));
    t.Frames(1);
  }

  TestEngine t;
  ConsumeAll* ui = nullptr;
  eng::InputSystem* input = nullptr;
};

TEST_F(InputTest, KeysClimbToTheirFullTiltInATenthAndStopOnRelease) {
  const float full = eng::Input::kDesktopFullTilt;
  Frame({Key(SDL_SCANCODE_RIGHT, true)});
  EXPECT_EQ(input->lastSource(), eng::TiltSource::Keys);
  // The climb takes 0.1 s, six frames at 1/60 s, so each frame adds a sixth of the full tilt.
  EXPECT_NEAR(t.context().input().tilt(), full / 6, 1e-4) << "a sixth of the way in the first 1/60 s";
  t.Frames(5);
  EXPECT_NEAR(t.context().input().tilt(), full, 1e-4) << "full after 0.1 s";
  t.Frames(30);
  EXPECT_NEAR(t.context().input().tilt(), full, 1e-4) << "and no further";

  Frame({Key(SDL_SCANCODE_RIGHT, false)});
  EXPECT_EQ(t.context().input().tilt(), 0) << "the frame the key is let go";

  // Turning round starts the other way from rest, not from the full tilt of the first key.
  Frame({Key(SDL_SCANCODE_LEFT, true)});
  t.Frames(10);
  // Release and opposite press share one frame. Carrying the old tilt over would give -full +
  // full/6, still to the left, where +full/6 is expected.
  Frame({Key(SDL_SCANCODE_LEFT, false), Key(SDL_SCANCODE_D, true)});
  EXPECT_NEAR(t.context().input().tilt(), full / 6, 1e-4);

  // A press and release inside one frame still makes one frame's step.
  Frame({Key(SDL_SCANCODE_D, false)});
  // After both events the key is up again, so reading just the final state would miss the press.
  Frame({Key(SDL_SCANCODE_A, true), Key(SDL_SCANCODE_A, false)});
  EXPECT_NEAR(t.context().input().tilt(), -full / 6, 1e-4);
  Frame();
  EXPECT_EQ(t.context().input().tilt(), 0);
}

// Two keys of the same side don't add up, and opposite sides cancel to zero.
TEST_F(InputTest, HeldKeysGiveTheirDirection) {
  const float full = eng::Input::kDesktopFullTilt;
  struct Case {
    std::vector<SDL_Scancode> held;
    float tilt;
  } cases[] = {
      {{SDL_SCANCODE_RIGHT}, full},
      {{SDL_SCANCODE_D}, full},
      {{SDL_SCANCODE_LEFT}, -full},
      {{SDL_SCANCODE_A}, -full},
      {{SDL_SCANCODE_LEFT, SDL_SCANCODE_D}, 0},
      {{SDL_SCANCODE_A, SDL_SCANCODE_LEFT}, -full},
  };
  for (const Case& c : cases) {
    for (SDL_Scancode k : c.held) t.context().frameEvents().Push(eng::ToInputEvent(Key(k, true)));
    // Sixty frames are ten times the climb, so the tilt has settled at its final value.
    t.Frames(60);
    EXPECT_NEAR(t.context().input().tilt(), c.tilt, 1e-4) << "keys held: " << c.held.size();
    // Everything is let go before the next case, as keys held over would mix with its own.
    for (SDL_Scancode k : c.held) t.context().frameEvents().Push(eng::ToInputEvent(Key(k, false)));
    t.Frames(1);
    EXPECT_EQ(t.context().input().tilt(), 0);
  }
}

TEST_F(InputTest, AKeyReleaseIsNeverLost) {
  Frame({Key(SDL_SCANCODE_LEFT, true)});
  ui->active = true;  // the release lands while the user interface takes every event
  Frame({Key(SDL_SCANCODE_LEFT, false)});
  ui->active = false;
  // A key still thought to be held would have reached full tilt long before this.
  t.Frames(60);
  EXPECT_EQ(t.context().input().tilt(), 0);

  Frame({Key(SDL_SCANCODE_D, true)});
  // Losing the focus has to drop the held keys, because the release goes to another window.
  Frame({Window(SDL_WINDOWEVENT_FOCUS_LOST)});  // no release arrives while unfocused
  t.Frames(60);
  EXPECT_EQ(t.context().input().tilt(), 0);
}

TEST_F(InputTest, TheSourceUsedLastWins) {
  const int w = t.context().screen().width();
  Frame({Key(SDL_SCANCODE_RIGHT, true)});
  t.Frames(60);
  ASSERT_NEAR(t.context().input().tilt(), eng::Input::kDesktopFullTilt, 1e-4);

  // Two motions are needed: the first only tells where the pointer lies, and the second, an eighth
  // of the width further, is the move that steers.
  Frame({MouseMotion(w / 4)});
  Frame({MouseMotion(w * 3 / 8)});
  EXPECT_EQ(input->lastSource(), eng::TiltSource::Mouse);
  EXPECT_EQ(t.context().input().tilt(), 0) << "the pointer is a target, not a tilt";
  ASSERT_TRUE(t.context().input().pointerTarget());
  // The target is a fraction of the view's width: 3/8 is 0.375.
  EXPECT_NEAR(*t.context().input().pointerTarget(), 0.375f, 1e-3);
  Frame({Key(SDL_SCANCODE_RIGHT, true, /*repeat=*/true)});
  EXPECT_EQ(input->lastSource(), eng::TiltSource::Mouse) << "auto-repeat is not new input";
  Frame({MouseMotion(w / 2, SDL_TOUCH_MOUSEID)});
  EXPECT_NEAR(*t.context().input().pointerTarget(), 0.375f, 1e-3) << "a touch's synthetic mouse copy does not steer";

  Frame({LeftStickX(32767)});
  EXPECT_EQ(input->lastSource(), eng::TiltSource::Gamepad);
  EXPECT_FALSE(t.context().input().pointerTarget());
  // The stick sets its tilt at once, without the climb that keys have.
  EXPECT_FLOAT_EQ(t.context().input().tilt(), eng::Input::kDesktopFullTilt);
  // 1000 of 32767 is about 0.03, well inside the dead zone.
  Frame({LeftStickX(1000)});  // back inside the dead zone: still the stick, centred
  EXPECT_EQ(input->lastSource(), eng::TiltSource::Gamepad);
  EXPECT_EQ(t.context().input().tilt(), 0);

  // With both directions held the tilt would cancel out, so the test looks at the source and not
  // at the tilt.
  Frame({Key(SDL_SCANCODE_LEFT, true)});  // Right is still held too
  EXPECT_EQ(input->lastSource(), eng::TiltSource::Keys);
}

// Three rules are checked in turn: a pointer starts steering with a real move, goes on while moves
// keep coming within about a second, and stops on leaving the view or the window, on losing the
// focus or when a key is pressed.
TEST_F(InputTest, ThePointerSteersOnlyInsideTheViewAndWhileItMoves) {
  const int w = t.context().screen().width();
  auto target = [this] { return t.context().input().pointerTarget(); };
  // Makes an engine event directly, skipping the conversion from SDL, which has a test of its own.
  auto window = [](eng::InputEvent::Kind kind) {
    eng::InputEvent e;
    e.kind = kind;
    return e;
  };

  Frame({MouseMotion(w / 4 - 10)});
  Frame({MouseMotion(w / 4)});
  ASSERT_TRUE(target());
  EXPECT_NEAR(*target(), 0.25f, 1e-3);
  t.Frames(50);
  EXPECT_TRUE(target()) << "still steering 5/6 s after the last move";
  // A single pixel is too little to start steering but enough to restart the time limit. Without
  // that restart the 55 frames below, on top of the 50 above, would pass one second.
  Frame({MouseMotion(w / 4 + 1)});
  t.Frames(55);
  EXPECT_TRUE(target()) << "any move while steering keeps it going";
  // Makes 65 frames since the last move, about 1.08 s.
  t.Frames(10);
  EXPECT_FALSE(target()) << "a pointer lying still for over a second lets go";
  EXPECT_EQ(t.context().input().tilt(), 0);

  // A pointer at rest needs a real move to steer again: the slip of a click does not do.
  Frame({MouseMotion(w / 4 + 4), MouseDown(SDL_BUTTON_LEFT)});
  EXPECT_TRUE(t.context().input().tapBegan());
  EXPECT_FALSE(target()) << "a click with a slip of a few pixels";
  // Eleven pixels from the resting place, enough to count as a move.
  Frame({MouseMotion(w / 4 + 12)});
  ASSERT_TRUE(target());

  t.context().frameEvents().Push(window(eng::InputEvent::Kind::PointerLeft));
  t.Frames(1);
  EXPECT_FALSE(target()) << "a pointer that left the window";
  EXPECT_EQ(t.context().input().tilt(), 0) << "and no full-speed drift in its place";

  t.context().frameEvents().Push(window(eng::InputEvent::Kind::PointerEntered));
  // The distance from the place where the pointer left must not count, or coming back in elsewhere
  // would steer at once.
  Frame({MouseMotion(w / 2 - 12)});
  EXPECT_FALSE(target()) << "where it came in is a place, not a move";
  Frame({MouseMotion(w / 2)});
  ASSERT_TRUE(target()) << "coming back in and moving steers again";
  Frame({MouseMotion(-20)});
  EXPECT_FALSE(target()) << "over the letterbox bar, outside the view";
  // Back from the bar the pointer steers in the same frame, as it never left the window and has
  // moved a long way.
  Frame({MouseMotion(w / 2)});
  ASSERT_TRUE(target());
  Frame({Window(SDL_WINDOWEVENT_FOCUS_LOST)});
  EXPECT_FALSE(target()) << "the window lost the focus";

  // Keys take over from a steering pointer, and a slip does not take it back.
  Frame({MouseMotion(w / 2)});
  Frame({Key(SDL_SCANCODE_LEFT, true)});
  EXPECT_FALSE(target());
  // Three pixels again. While keys steer, the pointer needs a real move to take over, so a nudged
  // mouse does not break off a held key.
  Frame({MouseMotion(w / 2 + 3)});
  EXPECT_EQ(input->lastSource(), eng::TiltSource::Keys);
  // Left is still held and its climb goes on.
  EXPECT_LT(t.context().input().tilt(), 0);
}

TEST_F(InputTest, APointerSteersOnlyOnceItMovesDuringTheScene) {
  const int w = t.context().screen().width();
  auto target = [this] { return t.context().input().pointerTarget(); };

  // A window opening under a pointer at rest reports where it lies, once, and maybe again.
  Frame({MouseMotion(w / 4)});
  EXPECT_FALSE(target()) << "the first position reported";
  // The same position reported twice is no movement, however often it comes.
  Frame({MouseMotion(w / 4)});
  t.Frames(5);
  EXPECT_FALSE(target()) << "a pointer lying where it was";

  // Steering in one scene does not carry into the next: the way to the button that loaded it
  // is not a steer.
  Frame({MouseMotion(w / 2)});
  ASSERT_TRUE(target());
  // Loading a scene ends the steering, though the engine, the input system and the pointer's place
  // stay the same.
  t.Load([](eng::Scene&) {});
  t.Frames(1);
  EXPECT_FALSE(target()) << "a new scene under a pointer that has not moved since";
  Frame({MouseMotion(w / 2 + 2)});
  EXPECT_FALSE(target()) << "a slip is not a move";
  // Twenty pixels from where it lay when the scene was loaded.
  Frame({MouseMotion(w / 2 + 20)});
  EXPECT_TRUE(target()) << "a move during the scene steers";

  // A click on a control (the user interface takes it) lets go: going to it was not a steer.
  ui->active = true;
  // The move and the click come in one frame and the interface takes both, yet the click must
  // still end the steering that was going on.
  Frame({MouseMotion(w / 2 + 60), MouseDown(SDL_BUTTON_LEFT)});
  ui->active = false;
  // An idle frame with the interface switched off, so the target is not missing merely because the
  // events of that frame were taken.
  Frame();
  EXPECT_FALSE(target()) << "after a click on a control";
  // Thirty pixels back from the place of the click. The input system has to know the pointer's
  // place even from events that were taken.
  Frame({MouseMotion(w / 2 + 30)});
  EXPECT_TRUE(target()) << "and moving afterwards steers again";
}

TEST(EventPumpWindow, PointerEnteringAndLeavingTheWindowAreEvents) {
  SDL_Event e = Window(SDL_WINDOWEVENT_LEAVE);
  EXPECT_EQ(eng::ToInputEvent(e).kind, eng::InputEvent::Kind::PointerLeft);
  e = Window(SDL_WINDOWEVENT_ENTER);
  EXPECT_EQ(eng::ToInputEvent(e).kind, eng::InputEvent::Kind::PointerEntered);
}

// A finger, the left button and a fresh press of Space start a tap. SDL may also report a touch as
// a mouse click, and that copy is left out so one touch is not taken from two sources.
TEST_F(InputTest, TapsLastOneFrame) {
  struct Case {
    const char* name;
    SDL_Event event;
    bool tap;
  } cases[] = {
      {"finger down", Finger(SDL_FINGERDOWN), true},
      {"finger up", Finger(SDL_FINGERUP), false},
      {"left click", MouseDown(SDL_BUTTON_LEFT), true},
      {"right click", MouseDown(SDL_BUTTON_RIGHT), false},
      {"touch copied as a click", MouseDown(SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID), false},
      {"space", Key(SDL_SCANCODE_SPACE, true), true},
      {"space auto-repeat", Key(SDL_SCANCODE_SPACE, true, true), false},
      {"space release", Key(SDL_SCANCODE_SPACE, false), false},
      {"arrow key", Key(SDL_SCANCODE_RIGHT, true), false},
  };
  for (const Case& c : cases) {
    Frame({c.event});
    EXPECT_EQ(t.context().input().tapBegan(), c.tap) << c.name;
    // An idle frame with nothing released: the tap must go out by itself even while the finger,
    // button or key is still down.
    Frame();
    EXPECT_FALSE(t.context().input().tapBegan()) << c.name << ", a frame later";
  }
}

TEST_F(InputTest, EscapeAndTheBackKeyAreTheBackCommandForOneFrame) {
  // Command keys go by their symbol, which SDL's keymap gives only once video is up: set it here.
  auto command = [](SDL_Scancode code, SDL_Keycode sym, bool down, bool repeat = false) {
    SDL_Event e = Key(code, down, repeat);
    e.key.keysym.sym = sym;
    return e;
  };
  struct Case {
    const char* name;
    SDL_Event event;
    bool back;
  } cases[] = {
      {"Escape", command(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, true), true},
      {"phone's back key", command(SDL_SCANCODE_AC_BACK, SDLK_AC_BACK, true), true},
      {"Escape auto-repeat", command(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, true, true), false},
      {"Escape release", command(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, false), false},
      {"space", Key(SDL_SCANCODE_SPACE, true), false},
  };
  for (const Case& c : cases) {
    Frame({c.event});
    EXPECT_EQ(t.context().input().backPressed(), c.back) << c.name;
    Frame();
    EXPECT_FALSE(t.context().input().backPressed()) << c.name << ", a frame later";
  }
  // The script returns a default frame that presses nothing, so the back command seen below can
  // only come from the Escape key.
  input->SetScript([] { return eng::ScriptedInputFrame{}; });
  Frame({command(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, true)});
  EXPECT_TRUE(t.context().input().backPressed()) << "the player's back press counts while the bot steers";
}

TEST_F(InputTest, EventsTheUserInterfaceTookAreNotInput) {
  ui->active = true;
  // One event for each way in, tap and pointer, so a taken event that leaks through shows in at
  // least one check.
  Frame({Finger(SDL_FINGERDOWN), MouseDown(SDL_BUTTON_LEFT), MouseMotion(0)});
  EXPECT_FALSE(t.context().input().tapBegan());
  EXPECT_FALSE(t.context().input().pointerTarget());
  EXPECT_EQ(input->lastSource(), eng::TiltSource::None);
  EXPECT_EQ(t.context().input().tilt(), 0);
}

TEST_F(InputTest, StickHasADeadZone) {
  struct Case {
    Sint16 value;
    float tilt;
  } cases[] = {
      {0, 0},
      {static_cast<Sint16>(0.14 * 32767), 0},
      {static_cast<Sint16>(-0.14 * 32767), 0},
      {static_cast<Sint16>(0.575 * 32767), 0.5f},  // the range past the dead zone is rescaled
      {32767, 1},
      {-32768, -1},
  };
  // Full deflection is the keys' full tilt.
  const float full = eng::Input::kDesktopFullTilt;
  for (const Case& c : cases) {
    Frame({LeftStickX(c.value)});
    EXPECT_NEAR(t.context().input().tilt(), c.tilt * full, 1e-3) << "axis value " << c.value;
  }
  // The table ended with the stick fully left, and that horizontal position is kept. The vertical
  // event must leave the tilt at -full, neither turning it round nor centring it.
  Frame({LeftStickX(32767, SDL_CONTROLLER_AXIS_LEFTY)});
  EXPECT_NEAR(t.context().input().tilt(), -full, 1e-3) << "only the horizontal axis steers";
}

TEST(TiltFromAccelerometer, MapsTheAngleOfTheScreensHorizontalAxis) {
  const float g = 9.80665f;
  // A reading of a phone whose right side is lowered by `degrees`, leaning back by `back`.
  auto reading = [&](float degrees, float back) {
    float a = degrees * std::numbers::pi_v<float> / 180, b = back * std::numbers::pi_v<float> / 180;
    // The three parts always have the length g, whatever the two angles. Leaning back only moves
    // weight between y and z and leaves x alone, so the tilt may not depend on `back`.
    struct { float x, y, z; } r{-g * std::sin(a), g * std::cos(a) * std::cos(b), g * std::cos(a) * std::sin(b)};
    return r;
  };
  struct Case {
    const char* name;
    // Angles up to 2 degrees give nothing and 27.5 give full tilt, with a straight line between:
    // 14.75 gives 12.75 / 25.5 = 0.5, and 4.55 gives 2.55 / 25.5 = 0.1. Beyond 27.5 the tilt stays
    // at one.
    float degrees, back, tilt;
  } cases[] = {
      {"upright", 0, 0, 0},           {"lying flat", 0, 90, 0},
      {"right side down", 27.5f, 30, 1}, {"left side down", -27.5f, 60, -1},
      {"halfway", 14.75f, 45, 0.5f},  {"beyond full tilt", 70, 20, 1},
      {"far left", -120, 0, -1},      {"inside the dead zone", 1.5f, 45, 0},
      {"just past it", -4.55f, 10, -0.1f},
  };
  for (const Case& c : cases) {
    auto r = reading(c.degrees, c.back);
    EXPECT_NEAR(eng::InputSystem::TiltFromAccelerometer(r.x, r.y, r.z), c.tilt, 1e-3) << c.name;
  }
  // Without any acceleration there is no direction to measure, so the phone counts as level.
  EXPECT_EQ(eng::InputSystem::TiltFromAccelerometer(0, 0, 0), 0) << "free fall";
  // A reading that is not a number has to end as zero here, since NaN would spread through every
  // later calculation with the tilt.
  EXPECT_EQ(eng::InputSystem::TiltFromAccelerometer(NAN, g, 0), 0);
}

TEST(TiltFilter, StillsATrembleAndFollowsATurnWithinAFrameOrTwo) {
  const float dt = 1.0f / 60;
  eng::TiltFilter f;
  // A hand held at 0.3 trembling by +-0.03 every frame.
  float lo = 1, hi = -1;
  for (int i = 0; i < 120; i++) {
    float v = f.Step(0.3f + (i % 2 ? 0.03f : -0.03f), dt);
    // The first second is left out to let the filter settle; the extremes cover the second one.
    if (i >= 60) lo = std::min(lo, v), hi = std::max(hi, v);
  }
  EXPECT_LT(hi - lo, 0.02f) << "the tremble's 0.06 swing, smoothed";
  // The middle of the swing stays at the held angle, so smoothing must not shift it to one side.
  EXPECT_NEAR((hi + lo) / 2, 0.3f, 0.01f);

  // A turn to 0.9 over three frames (a quick flick of the wrist).
  eng::TiltFilter g;
  // Settles the filter at 0.3 before the turn starts.
  for (int i = 0; i < 30; i++) g.Step(0.3f, dt);
  g.Step(0.5f, dt);
  g.Step(0.7f, dt);
  float v = g.Step(0.9f, dt);
  // The input rises by 0.2 a frame, so the output may trail by less than 0.05 at the end of the
  // turn. A filter slow enough to still the tremble at all times would fail here.
  EXPECT_GT(v, 0.85f) << "no more than about a frame behind";
  v = g.Step(0.9f, dt);
  // One frame after the turn has stopped, less than 0.015 may be missing.
  EXPECT_GT(v, 0.885f);
}

TEST_F(InputTest, AScriptOverridesDevicesUntilCleared) {
  int calls = 0;
  input->SetScript([&] {
    calls++;
    // A tilt of 0.3 on every call and a tap on the first one alone. The call counter also shows
    // that the script is asked once a frame.
    return eng::ScriptedInputFrame{0.3f, calls == 1};
  });
  // Key, pointer and click all arrive in the script's frame, and none of them may change the
  // result.
  Frame({Key(SDL_SCANCODE_LEFT, true), MouseMotion(0), MouseDown(SDL_BUTTON_LEFT)});
  EXPECT_EQ(input->lastSource(), eng::TiltSource::Script);
  EXPECT_FLOAT_EQ(t.context().input().tilt(), 0.3f);
  EXPECT_TRUE(t.context().input().tapBegan());
  Frame({Finger(SDL_FINGERDOWN)});
  EXPECT_FALSE(t.context().input().tapBegan()) << "taps come from the script alone";
  EXPECT_EQ(calls, 2);

  // An empty function hands control back to the devices.
  input->SetScript(nullptr);
  Frame();
  EXPECT_EQ(calls, 2);
  // Nothing done on the devices under the script is made up for afterwards, so no source has been
  // used yet.
  EXPECT_EQ(input->lastSource(), eng::TiltSource::None);
  EXPECT_EQ(t.context().input().tilt(), 0) << "the key pressed under the script is not held";
}

TEST_F(InputTest, WindowFocusIsReported) {
  std::vector<bool> changes;
  eng::Application::Of(t.engine->context()).OnFocusChanged([&](bool focused) { changes.push_back(focused); });
  input->SetScript([] { return eng::ScriptedInputFrame{}; });  // focus is reported under a script too
  Frame({Window(SDL_WINDOWEVENT_FOCUS_LOST)});
  EXPECT_FALSE(eng::Application::Of(t.engine->context()).isFocused());
  // The second loss is no change and is not passed on, so the listener hears just the gain that
  // follows. Both events sit in one frame and are handled in order, which leaves the window
  // focused.
  Frame({Window(SDL_WINDOWEVENT_FOCUS_LOST), Window(SDL_WINDOWEVENT_FOCUS_GAINED)});
  EXPECT_TRUE(eng::Application::Of(t.engine->context()).isFocused());
  EXPECT_EQ(changes, (std::vector<bool>{false, true}));
}

}  // namespace
