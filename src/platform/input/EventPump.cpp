/*
 * Translates SDL events into the engine's own InputEvent and feeds them to the frame. With polling
 * on, BeginFrame drains SDL's queue, drops what has no translation or fails the filter, pushes the
 * rest and then starts the frame's event list, which InputSystem reads as the current events. A
 * quit event also makes KeepRunning answer false from then on.
 */
#include "platform/input/EventPump.h"

#include <SDL.h>

#include <algorithm>

#include "platform/core/FrameEvents.h"
#include "platform/input/internal/SdlInput.h"

namespace eng {
namespace {

Key KeyOf(const SDL_Keysym& k) {
  // Command keys by the symbol they type, the others by their place on the keyboard.
  switch (k.sym) {
    case SDLK_ESCAPE: return Key::Escape;
    case SDLK_AC_BACK: return Key::Back;
    case SDLK_F11: return Key::F11;
    case SDLK_RETURN: return Key::Return;
    case SDLK_KP_ENTER: return Key::KeypadEnter;
    default: break;
  }
  // A scancode names a position, so steering stays under the same fingers whatever the layout: on
  // a French keyboard the key that types Q sits at SDL_SCANCODE_A and gives Key::A.
  switch (k.scancode) {
    case SDL_SCANCODE_LEFT: return Key::Left;
    case SDL_SCANCODE_RIGHT: return Key::Right;
    case SDL_SCANCODE_A: return Key::A;
    case SDL_SCANCODE_D: return Key::D;
    case SDL_SCANCODE_SPACE: return Key::Space;
    default: return Key::Other;
  }
}

MouseButton ButtonOf(Uint8 button) {
  switch (button) {
    case SDL_BUTTON_LEFT: return MouseButton::Left;
    case SDL_BUTTON_MIDDLE: return MouseButton::Middle;
    case SDL_BUTTON_RIGHT: return MouseButton::Right;
    default: return MouseButton::Other;
  }
}

GamepadAxis AxisOf(Uint8 axis) {
  switch (axis) {
    case SDL_CONTROLLER_AXIS_LEFTX: return GamepadAxis::LeftX;
    case SDL_CONTROLLER_AXIS_LEFTY: return GamepadAxis::LeftY;
    default: return GamepadAxis::Other;
  }
}

}  // namespace

// An event without a case here keeps the kind of a fresh InputEvent, and fields that a kind does
// not use keep their defaults. BeginFrame drops results whose kind is None.
InputEvent ToInputEvent(const SDL_Event& e) {
  using Kind = InputEvent::Kind;
  InputEvent out;
  switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      out.kind = e.type == SDL_KEYDOWN ? Kind::KeyDown : Kind::KeyUp;
      out.key = KeyOf(e.key.keysym);
      out.repeat = e.key.repeat != 0;
      out.alt = (e.key.keysym.mod & KMOD_ALT) != 0;
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      out.kind = e.type == SDL_MOUSEBUTTONDOWN ? Kind::MouseDown : Kind::MouseUp;
      out.x = static_cast<float>(e.button.x);
      out.y = static_cast<float>(e.button.y);
      out.button = ButtonOf(e.button.button);
      // SDL also sends touches as mouse events under this id; InputSystem reads the flag so that
      // one touch does not count as two taps.
      out.fromTouch = e.button.which == SDL_TOUCH_MOUSEID;
      out.windowId = e.button.windowID;
      break;
    case SDL_MOUSEMOTION:
      out.kind = Kind::MouseMove;
      out.x = static_cast<float>(e.motion.x);
      out.y = static_cast<float>(e.motion.y);
      out.fromTouch = e.motion.which == SDL_TOUCH_MOUSEID;
      out.windowId = e.motion.windowID;
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION:
      out.kind = e.type == SDL_FINGERDOWN ? Kind::FingerDown : e.type == SDL_FINGERUP ? Kind::FingerUp : Kind::FingerMove;
      // SDL gives finger positions as fractions of the window, 0 to 1, not in pixels like the
      // mouse positions above.
      out.x = e.tfinger.x;
      out.y = e.tfinger.y;
      out.finger = e.tfinger.fingerId;
      out.windowId = e.tfinger.windowID;
      break;
    case SDL_CONTROLLERAXISMOTION:
      out.kind = Kind::GamepadAxisMove;
      out.axis = AxisOf(e.caxis.axis);
      // The raw range is -32768 to 32767, so full left would give about -1.00003 and the clamp
      // brings it to -1; a raw 16384 gives about 0.5.
      out.value = std::clamp(static_cast<float>(e.caxis.value) / 32767.0f, -1.0f, 1.0f);
      break;
    case SDL_CONTROLLERDEVICEADDED:
    case SDL_CONTROLLERDEVICEREMOVED:
      // Added: the device index to open it by; removed: the instance id of the open pad.
      out.kind = e.type == SDL_CONTROLLERDEVICEADDED ? Kind::GamepadAdded : Kind::GamepadRemoved;
      out.device = e.cdevice.which;
      break;
    case SDL_WINDOWEVENT:
      out.windowId = e.window.windowID;
      switch (e.window.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED: out.kind = Kind::FocusGained; break;
        case SDL_WINDOWEVENT_FOCUS_LOST: out.kind = Kind::FocusLost; break;
        case SDL_WINDOWEVENT_ENTER: out.kind = Kind::PointerEntered; break;
        case SDL_WINDOWEVENT_LEAVE: out.kind = Kind::PointerLeft; break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          out.kind = Kind::WindowResized;
          out.x = static_cast<float>(e.window.data1);
          out.y = static_cast<float>(e.window.data2);
          break;
        default: break;
      }
      break;
    // A phone says so when the game leaves the screen or comes back to it.
    case SDL_APP_WILLENTERBACKGROUND: out.kind = Kind::FocusLost; break;
    case SDL_APP_DIDENTERFOREGROUND: out.kind = Kind::FocusGained; break;
    case SDL_QUIT: out.kind = Kind::Quit; break;
    default: break;
  }
  return out;
}

void EventPump::BeginFrame() {
  if (_pollSystem) {
    SDL_Event sdl;
    while (SDL_PollEvent(&sdl)) {
      const InputEvent e = ToInputEvent(sdl);
      if (e.kind == InputEvent::Kind::None) continue;
      // Closing the window ends the game. Escape and a phone's back key are input like any other:
      // the game decides what they do (pause a run, close a panel, leave from the menu).
      if (e.kind == InputEvent::Kind::Quit) _quit = true;
      // Quit skips the filter, so a playback cannot swallow it; focus and resize events do have to
      // pass it.
      if (_keep && e.kind != InputEvent::Kind::Quit && !_keep(e)) continue;
      engine()->context().frameEvents().Push(e);
    }
  }
  // Comes after the pushes, so that events polled just now belong to this frame. Without polling
  // it is the only step.
  engine()->context().frameEvents().BeginFrame();
}

}  // namespace eng
