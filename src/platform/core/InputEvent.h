#pragma once
/// One window or input event of a frame, in the engine's own terms. The event pump makes them from
/// the system's events; nothing above the engine sees those.
#include <cstdint>

namespace eng {

/// The keys the engine and the game react to; every other key is Other. Command keys (Escape,
/// Back, F11, Return, keypad Enter) go by the symbol they type, so a remapped Escape is still Escape;
/// the steering keys and Space go by their position, so A and D sit under the left hand whatever
/// the keyboard layout.
enum class Key : uint8_t { Other, Left, Right, A, D, Space, Escape, Back, F11, Return, KeypadEnter };

enum class MouseButton : uint8_t { Left, Middle, Right, Other };

enum class GamepadAxis : uint8_t { LeftX, LeftY, Other };

struct InputEvent {
  enum class Kind : uint8_t {
    None,
    KeyDown,
    KeyUp,
    MouseDown,
    MouseUp,
    MouseMove,
    FingerDown,
    FingerUp,
    FingerMove,
    GamepadAxisMove,
    GamepadAdded,
    GamepadRemoved,
    FocusGained,  // the window got the keyboard, or the application came back to the foreground
    FocusLost,    // the window lost it, or the application is going to the background
    WindowResized,
    PointerEntered,  // the mouse pointer came into the window
    PointerLeft,     // the mouse pointer left the window
    Quit,
  };
  Kind kind = Kind::None;

  // Keys.
  Key key = Key::Other;
  bool repeat = false;  // the auto-repeat of a key held down
  bool alt = false;     // an Alt key is held

  // Pointers. Mouse: window coordinates (y down). Finger: 0..1 across the window (y down).
  // Window resized: the new size in window coordinates.
  float x = 0, y = 0;
  MouseButton button = MouseButton::Left;
  /// A mouse event the system made up from a touch (the finger events are the real ones).
  bool fromTouch = false;
  int64_t finger = 0;
  /// The window the event happened in (0: none, or coordinates already logical).
  uint32_t windowId = 0;

  // Gamepads.
  GamepadAxis axis = GamepadAxis::Other;
  float value = 0;  // axis position, -1..1
  /// The pad a device event is about, as the input system that opens pads knows it.
  int32_t device = 0;
};

}  // namespace eng
