// The event pump: SDL's events in the engine's terms, and what the pump itself reacts to.
#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "TestEngine.h"
#include "platform/core/FrameEvents.h"
#include "platform/input/EventPump.h"
#include "platform/input/internal/SdlInput.h"

namespace {

using Kind = eng::InputEvent::Kind;

// Builds a key event with the physical place and the typed symbol set apart, so a test can make
// the two disagree. The zero initialisation leaves the fields not named here at zero.
SDL_Event KeyEvent(Uint32 type, SDL_Scancode code, SDL_Keycode sym, Uint16 mod = KMOD_NONE, Uint8 repeat = 0) {
  SDL_Event e{};
  e.type = type;
  e.key.keysym.scancode = code;
  e.key.keysym.sym = sym;
  e.key.keysym.mod = mod;
  e.key.repeat = repeat;
  return e;
}

SDL_Event WindowEvent(Uint8 event, Sint32 data1 = 0, Sint32 data2 = 0) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = event;
  // A fixed window id that the resize test expects to find again in the engine's event.
  e.window.windowID = 7;
  e.window.data1 = data1;
  e.window.data2 = data2;
  return e;
}

SDL_Event OfType(Uint32 type) {
  SDL_Event e{};
  e.type = type;
  return e;
}

// Letters that steer are looked up by scancode, the place on the keyboard, and command keys such
// as Escape by keycode, the symbol. The cases pair a place with a foreign symbol to show which of
// the two decides.
TEST(SdlInput, KeysGoByWhatTheyAreFor) {
  const struct {
    const char* name;
    SDL_Event event;
    Kind kind;
    eng::Key key;
    // `alt` must be set for either Alt key; the keypad Enter case holds the right one.
    bool repeat, alt;
  } cases[] = {
      // An AZERTY keyboard types 'q' where A sits: steering goes by the place.
      {"A's place types q", KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_A, SDLK_q), Kind::KeyDown, eng::Key::A, false, false},
      {"D released", KeyEvent(SDL_KEYUP, SDL_SCANCODE_D, SDLK_d), Kind::KeyUp, eng::Key::D, false, false},
      {"space repeating", KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_SPACE, SDLK_SPACE, KMOD_NONE, 1), Kind::KeyDown,
       eng::Key::Space, true, false},
      // Caps Lock remapped to Escape still leaves: command keys go by their symbol.
      {"remapped Escape", KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_CAPSLOCK, SDLK_ESCAPE), Kind::KeyDown, eng::Key::Escape,
       false, false},
      {"phone's back key", KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_AC_BACK, SDLK_AC_BACK), Kind::KeyDown, eng::Key::Back,
       false, false},
      {"right Alt + keypad Enter", KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, KMOD_RALT),
       Kind::KeyDown, eng::Key::KeypadEnter, false, true},
      {"a key nobody reads", KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_Q, SDLK_a), Kind::KeyDown, eng::Key::Other, false,
       false},
  };
  // In the last case the key types 'a' but sits at Q. It has to come out as Other, since going by
  // the symbol would make it steer left.
  for (const auto& c : cases) {
    const eng::InputEvent e = eng::ToInputEvent(c.event);
    EXPECT_EQ(e.kind, c.kind) << c.name;
    EXPECT_EQ(e.key, c.key) << c.name;
    EXPECT_EQ(e.repeat, c.repeat) << c.name;
    EXPECT_EQ(e.alt, c.alt) << c.name;
  }
}

TEST(SdlInput, PointersKeepTheirPlaceWindowAndOrigin) {
  SDL_Event press{};
  // A release, despite the variable's name.
  press.type = SDL_MOUSEBUTTONUP;
  press.button.button = SDL_BUTTON_RIGHT;
  press.button.x = 12;
  press.button.y = 34;
  press.button.windowID = 5;
  eng::InputEvent e = eng::ToInputEvent(press);
  EXPECT_EQ(e.kind, Kind::MouseUp);
  EXPECT_EQ(e.button, eng::MouseButton::Right);
  EXPECT_EQ(e.x, 12);
  EXPECT_EQ(e.y, 34);
  EXPECT_EQ(e.windowId, 5u);
  // The event's `which` was left at zero, an ordinary mouse and not SDL's touch mouse id.
  EXPECT_FALSE(e.fromTouch);

  SDL_Event copy{};
  copy.type = SDL_MOUSEMOTION;
  copy.motion.which = SDL_TOUCH_MOUSEID;
  EXPECT_TRUE(eng::ToInputEvent(copy).fromTouch) << "the mouse copy of a touch is marked";

  SDL_Event finger{};
  finger.type = SDL_FINGERMOTION;
  finger.tfinger.fingerId = 42;
  // SDL gives finger positions as fractions of the window, while mouse positions are in pixels.
  // Both pass through unscaled, so a reader has to look at the kind before using x and y.
  finger.tfinger.x = 0.25f;
  finger.tfinger.y = 0.75f;
  finger.tfinger.windowID = 3;
  e = eng::ToInputEvent(finger);
  EXPECT_EQ(e.kind, Kind::FingerMove);
  EXPECT_EQ(e.finger, 42);
  // Exact comparison is fine here, as 0.25 and 0.75 have exact float values.
  EXPECT_EQ(e.x, 0.25f);
  EXPECT_EQ(e.y, 0.75f);
  EXPECT_EQ(e.windowId, 3u);
}

// Positions are divided by 32767, so 16384 becomes about 0.50002. The lowest value, -32768, would
// give about -1.00003, which the float comparison does not accept as -1, so the result has to be
// limited to the range.
TEST(SdlInput, StickPositionsAreScaledToOne) {
  const struct {
    Uint8 axis;
    Sint16 value;
    eng::GamepadAxis engineAxis;
    float scaled;
  } cases[] = {
      {SDL_CONTROLLER_AXIS_LEFTX, 32767, eng::GamepadAxis::LeftX, 1},
      {SDL_CONTROLLER_AXIS_LEFTX, -32768, eng::GamepadAxis::LeftX, -1},  // one step more than +32767
      {SDL_CONTROLLER_AXIS_LEFTY, 16384, eng::GamepadAxis::LeftY, 16384.0f / 32767},
      {SDL_CONTROLLER_AXIS_RIGHTX, 0, eng::GamepadAxis::Other, 0},
  };
  for (const auto& c : cases) {
    SDL_Event s{};
    s.type = SDL_CONTROLLERAXISMOTION;
    s.caxis.axis = c.axis;
    s.caxis.value = c.value;
    const eng::InputEvent e = eng::ToInputEvent(s);
    EXPECT_EQ(e.kind, Kind::GamepadAxisMove);
    EXPECT_EQ(e.axis, c.engineAxis) << "axis " << int(c.axis);
    EXPECT_FLOAT_EQ(e.value, c.scaled) << "axis " << int(c.axis) << " at " << c.value;
  }
}

// Going to the background and coming back count as losing and gaining focus, so a phone and a
// desktop window reach the game through the same kinds. Events without a use become None, which
// the pump drops.
TEST(SdlInput, WindowAndApplicationEvents) {
  const struct {
    const char* name;
    SDL_Event event;
    Kind kind;
  } cases[] = {
      {"focus lost", WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST), Kind::FocusLost},
      {"focus gained", WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED), Kind::FocusGained},
      {"going to the background", OfType(SDL_APP_WILLENTERBACKGROUND), Kind::FocusLost},
      {"back in the foreground", OfType(SDL_APP_DIDENTERFOREGROUND), Kind::FocusGained},
      {"window closed", OfType(SDL_QUIT), Kind::Quit},
      {"window moved", WindowEvent(SDL_WINDOWEVENT_MOVED, 10, 10), Kind::None},
      {"typed text", OfType(SDL_TEXTINPUT), Kind::None},
  };
  for (const auto& c : cases) EXPECT_EQ(eng::ToInputEvent(c.event).kind, c.kind) << c.name;

  // For a size change SDL puts the new width in data1 and the height in data2; they arrive as x
  // and y.
  const eng::InputEvent resized = eng::ToInputEvent(WindowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, 1080, 1920));
  EXPECT_EQ(resized.kind, Kind::WindowResized);
  EXPECT_EQ(resized.x, 1080);
  EXPECT_EQ(resized.y, 1920);
  EXPECT_EQ(resized.windowId, 7u);
}

// The polling pump on SDL's own queue: what it hands over, and what makes it stop the game.
class PollingPump : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
    // Starting the subsystem may itself queue events, and earlier tests may have left some. The
    // queue is emptied so that a test sees just what it pushes.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  }
  // SDL counts starts and quits of a subsystem, so this must pair with the one in SetUp.
  void TearDown() override { SDL_QuitSubSystem(SDL_INIT_EVENTS); }
  /// Queues `events` on SDL, runs a new pump of the test's engine once; returns whether it lets
  /// the game run on.
  bool Pump(std::vector<SDL_Event> events, bool poll = true) {
    for (SDL_Event& e : events) EXPECT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    auto owned = std::make_unique<eng::EventPump>(poll);
    // Ownership moves to the engine on the next line, so the plain pointer is kept for the two
    // calls after it.
    eng::EventPump* pump = owned.get();
    t.engine->AddSystem(std::move(owned));
    // Called directly and not through an engine frame, so the pump's work is seen by itself.
    // KeepRunning is asked afterwards, because the quit event is found while the queue is read.
    pump->BeginFrame();
    return pump->KeepRunning();
  }
  TestEngine t;
};

TEST_F(PollingPump, HandsOverWhatTheEngineReadsInOrder) {
  EXPECT_TRUE(Pump({KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_LEFT, SDLK_LEFT), OfType(SDL_TEXTINPUT),
                    KeyEvent(SDL_KEYUP, SDL_SCANCODE_LEFT, SDLK_LEFT)}));
  std::vector<Kind> kinds;
  // The text event queued between the two key events must leave no gap and no None entry.
  for (const eng::InputEvent& e : t.context().frameEvents().Current()) kinds.push_back(e.kind);
  EXPECT_EQ(kinds, (std::vector<Kind>{Kind::KeyDown, Kind::KeyUp})) << "events the engine has no use for are dropped";
}

TEST_F(PollingPump, OnlyClosingTheWindowStopsTheGame) {
  // Escape and the back key are the game's to act on (pause, close a panel, leave from the menu).
  const struct {
    const char* name;
    SDL_Event event;
    bool runsOn;
  } cases[] = {
      {"Escape", KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE, SDLK_ESCAPE), true},
      {"back key", KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_AC_BACK, SDLK_AC_BACK), true},
      {"window closed", OfType(SDL_QUIT), false},
      {"Escape repeating", KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, KMOD_NONE, 1), true},
      {"Escape released", KeyEvent(SDL_KEYUP, SDL_SCANCODE_ESCAPE, SDLK_ESCAPE), true},
      {"Space", KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_SPACE, SDLK_SPACE), true},
  };
  // Every case gets a new pump on the same engine. The cases after "window closed" expect the game
  // to run on, so a quit must stay with the pump that read it.
  for (const auto& c : cases) EXPECT_EQ(Pump({c.event}), c.runsOn) << c.name;
}

TEST_F(PollingPump, AHeadlessPumpLeavesSdlsQueueAlone) {
  eng::InputEvent pushed;
  pushed.kind = Kind::MouseMove;
  // Pushed before the pump runs, so its BeginFrame must not clear what others have put there.
  t.context().frameEvents().Push(pushed);
  // With polling off a waiting quit does not stop the game either.
  EXPECT_TRUE(Pump({OfType(SDL_QUIT)}, /*poll=*/false));
  ASSERT_EQ(t.context().frameEvents().Current().size(), 1u);
  EXPECT_EQ(t.context().frameEvents().Current()[0].kind, Kind::MouseMove) << "the pushed event, and only it";
  // Peeking without a buffer counts the matching events and leaves them in the queue.
  EXPECT_EQ(SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_QUIT, SDL_QUIT), 1) << "SDL's quit is still queued";
}

}  // namespace
