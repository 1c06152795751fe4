#include "platform/input/InputSystem.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "platform/core/Camera.h"
#include "platform/core/FrameEvents.h"
#include "platform/core/InputState.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/input/Device.h"

namespace eng {
namespace {

// Keys reach their full tilt in this time, linearly, and stop the frame they are let go: a short
// tap makes a short, exact step and nothing slides on after the release.
constexpr float kKeyRampSeconds = 0.1f;
constexpr float kStickDeadZone = 0.15f;
constexpr float kFullTiltDegrees = 27.5f;
constexpr float kAccelDeadZoneDegrees = 2.0f;
// How far the accelerometer's tilt must move to take over from another source again, so that a
// phone lying still does not steal the steering from a gamepad.
constexpr float kAccelTakeOver = 0.15f;
// The pointer steers for this long after it last moved; a pointer left lying still lets go.
constexpr double kPointerIdleSeconds = 1.0;
// A pointer that is not steering must travel this far (logical pixels) to take the steering: the
// small slip of a hand that clicks to shoot does not count.
constexpr float kPointerTakeOverPixels = 6.0f;

/// Keys: a linear climb toward `target` (0 or the full key tilt either way), dropping to 0 at once
/// on a release or a change of direction.
float RampKeys(float current, float target, float dt) {
  if (target == 0 || current * target < 0) current = 0;
  float step = Input::kDesktopFullTilt * std::max(dt, 0.0f) / kKeyRampSeconds;
  if (target > 0) return std::min(current + step, target);
  if (target < 0) return std::max(current - step, target);
  return 0;
}

/// Rescales |v| beyond `deadZone` to 0..1, so the output has no jump at the edge of the zone.
float ApplyDeadZone(float v, float deadZone, float full) {
  float a = std::fabs(v);
  if (a < deadZone) return 0;
  return std::copysign(std::min((a - deadZone) / (full - deadZone), 1.0f), v);
}

int LogicalWidthOf(uint32_t windowId, const Screen& screen) {
  if (windowId != 0) {
    if (SDL_Window* w = SDL_GetWindowFromID(windowId)) {
      // With a logical render size SDL reports mouse positions in logical pixels.
      if (SDL_Renderer* r = SDL_GetRenderer(w)) {
        int lw = 0, lh = 0;
        SDL_RenderGetLogicalSize(r, &lw, &lh);
        if (lw > 0) return lw;
      }
      int ww = 0, wh = 0;
      SDL_GetWindowSize(w, &ww, &wh);
      if (ww > 0) return ww;
    }
  }
  return screen.width();
}

}  // namespace

struct InputSystem::Impl {
  bool openDevices = false;
  bool subsystems = false;
  SDL_Sensor* accel = nullptr;
  std::vector<SDL_GameController*> pads;
  std::function<ScriptedInputFrame()> script;

  // Keys held, tracked from events (a pushed event does not update SDL's keyboard state).
  bool leftArrow = false, keyA = false, rightArrow = false, keyD = false;
  float keyTilt = 0;
  float padTilt = 0;
  float accelRaw = 0;
  float accelTilt = 0;
  TiltFilter accelFilter;
  float accelWhenLeft = 0;  // the accelerometer's reading when another source took over
  bool accelWasSource = false;

  // The pointer: where it is across the view, when it last moved while steering (on the input's
  // own clock), and how far it has drifted since it last steered.
  double clock = 0;
  bool pointerKnown = false;  // a position since the pointer came into the window
  float pointerPixelX = 0;
  float pointerViewX = 0;
  bool pointerInView = false;
  double pointerMovedAt = -1e9;
  float pointerDrift = 0;
  double pointerDriftAt = -1e9;

  bool PointerSteers() const { return pointerInView && clock - pointerMovedAt <= kPointerIdleSeconds; }
  /// The pointer stays where it is but lets go of the steering until it moves again.
  void PointerRests() {
    pointerMovedAt = -1e9;
    pointerDrift = 0;
  }
  void PointerGone() {
    pointerKnown = false;
    pointerInView = false;
    pointerMovedAt = -1e9;
    pointerDrift = 0;
  }

  /// What this frame's presses asked for: a tap, and a steering key pressed (a key pressed and let
  /// go within one frame still makes its one frame of step).
  struct Presses {
    bool tap = false;
    bool left = false;
    bool right = false;
  };

  void ReleaseKeys() { leftArrow = keyA = rightArrow = keyD = false; }

  /// The steering keys and Space; false for another device's event.
  bool OnKey(const InputEvent& e, bool consumed, Presses& presses, TiltSource& source) {
    using Kind = InputEvent::Kind;
    if (e.kind == Kind::KeyUp) {
      // Even a consumed release counts: a key must never stay held.
      switch (e.key) {
        case Key::Left: leftArrow = false; break;
        case Key::A: keyA = false; break;
        case Key::Right: rightArrow = false; break;
        case Key::D: keyD = false; break;
        default: break;
      }
      return true;
    }
    if (e.kind != Kind::KeyDown) return false;
    if (consumed) return true;
    bool* held = nullptr;
    switch (e.key) {
      case Key::Space:
        if (!e.repeat) presses.tap = true;
        break;
      case Key::Left: held = &leftArrow; break;
      case Key::A: held = &keyA; break;
      case Key::Right: held = &rightArrow; break;
      case Key::D: held = &keyD; break;
      default: break;
    }
    if (held) {
      *held = true;
      // Auto-repeat of a key held down does not take the steering back from the mouse.
      if (!e.repeat) {
        source = TiltSource::Keys;
        (held == &leftArrow || held == &keyA ? presses.left : presses.right) = true;
      }
    }
    return true;
  }

  /// The full key tilt toward the side held (or pressed this frame), 0 for neither or both.
  float KeyTarget(const Presses& presses) const {
    bool left = leftArrow || keyA || presses.left;
    bool right = rightArrow || keyD || presses.right;
    return left == right ? 0.0f : (right ? Input::kDesktopFullTilt : -Input::kDesktopFullTilt);
  }

  /// Touches and the mouse: taps, and the pointer as a place to steer to; false for another
  /// device's event.
  bool OnPointer(const InputEvent& e, bool consumed, Presses& presses, TiltSource& source, const Screen& screen) {
    using Kind = InputEvent::Kind;
    switch (e.kind) {
      case Kind::PointerLeft:
      case Kind::PointerEntered:
        PointerGone();
        return true;
      case Kind::FingerDown:
        if (!consumed) presses.tap = true;
        return true;
      case Kind::MouseDown:
        // A click on a control: the way the pointer went to it was not steering.
        if (consumed) {
          if (!e.fromTouch) PointerRests();
        } else if (e.button == MouseButton::Left && !e.fromTouch) {
          // Touches also arrive as synthetic mouse presses; the finger event already counted.
          presses.tap = true;
        }
        return true;
      case Kind::MouseMove:
        if (!consumed && !e.fromTouch) PointerMoved(e, source, screen);
        return true;
      default:
        return false;
    }
  }

  void PointerMoved(const InputEvent& e, TiltSource& source, const Screen& screen) {
    float width = static_cast<float>(std::max(LogicalWidthOf(e.windowId, screen), 1));
    // Over the letterbox bars the pointer is in the window but not in the view.
    pointerInView = e.x >= 0 && e.x <= width;
    pointerViewX = e.x / width;
    // The first position after coming in has nothing to compare with: it only says where the
    // pointer is (a window opening under a resting pointer reports one), not that it moved.
    float moved = pointerKnown ? std::fabs(e.x - pointerPixelX) : 0.0f;
    pointerKnown = true;
    pointerPixelX = e.x;
    if (!pointerInView) return;
    if (source == TiltSource::Mouse && PointerSteers()) {
      if (moved > 0) pointerMovedAt = clock;
      return;
    }
    // Drift long ago does not add up with today's.
    if (clock - pointerDriftAt > kPointerIdleSeconds) pointerDrift = 0;
    pointerDriftAt = clock;
    pointerDrift += moved;
    if (pointerDrift >= kPointerTakeOverPixels) {
      pointerDrift = 0;
      pointerMovedAt = clock;
      source = TiltSource::Mouse;
    }
  }

  /// Gamepads coming and going and their left stick; false for another device's event.
  bool OnPad(const InputEvent& e, bool consumed, TiltSource& source) {
    using Kind = InputEvent::Kind;
    if (e.kind != Kind::GamepadAxisMove && e.kind != Kind::GamepadAdded && e.kind != Kind::GamepadRemoved) return false;
    if (consumed) return true;
    if (e.kind == Kind::GamepadAxisMove) {
      if (e.axis == GamepadAxis::LeftX) {
        padTilt = ApplyDeadZone(e.value, kStickDeadZone, 1.0f) * Input::kDesktopFullTilt;
        if (padTilt != 0) source = TiltSource::Gamepad;
      }
    } else if (e.kind == Kind::GamepadAdded) {
      if (subsystems) AddPad(e.device);
    } else {
      if (subsystems) RemovePad(e.device);
      padTilt = 0;
    }
    return true;
  }

  /// This frame's accelerometer reading, smoothed. It takes the steering back from another source
  /// once it moved far enough from where it was when that source took over.
  void ReadAccelerometer(float dt, TiltSource& source) {
    if (accel) {
      if (accelWasSource && source != TiltSource::Accelerometer) accelWhenLeft = accelRaw;
      float data[3] = {0, 0, 0};
      if (SDL_SensorGetData(accel, data, 3) == 0) {
        accelRaw = TiltFromAccelerometer(data[0], data[1], data[2]);
        accelTilt = accelFilter.Step(accelRaw, dt);
        if (source != TiltSource::Accelerometer && std::fabs(accelRaw - accelWhenLeft) > kAccelTakeOver)
          source = TiltSource::Accelerometer;
      }
    }
    accelWasSource = source == TiltSource::Accelerometer;
  }

  void ResetDevices() {
    ReleaseKeys();
    keyTilt = padTilt = accelTilt = accelRaw = accelWhenLeft = 0;
    accelFilter = TiltFilter{};
    accelWasSource = false;
    PointerGone();
  }

  void OpenAccelerometer() {
    for (int i = 0; i < SDL_NumSensors(); i++) {
      if (SDL_SensorGetDeviceType(i) != SDL_SENSOR_ACCEL) continue;
      accel = SDL_SensorOpen(i);
      if (accel) return;
      LogWarning("input", std::string("cannot open the accelerometer: ") + SDL_GetError());
    }
  }

  void AddPad(int deviceIndex) {
    if (!SDL_IsGameController(deviceIndex)) return;
    SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    for (SDL_GameController* p : pads)
      if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(p)) == id) return;
    if (SDL_GameController* p = SDL_GameControllerOpen(deviceIndex))
      pads.push_back(p);
    else
      LogWarning("input", std::string("cannot open a game controller: ") + SDL_GetError());
  }

  void RemovePad(SDL_JoystickID id) {
    for (size_t i = 0; i < pads.size(); i++)
      if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pads[i])) == id) {
        SDL_GameControllerClose(pads[i]);
        pads.erase(pads.begin() + static_cast<std::ptrdiff_t>(i));
        return;
      }
  }
};

InputSystem::InputSystem(bool openDevices) : _impl(std::make_unique<Impl>()) {
  _impl->openDevices = openDevices;
  if (!openDevices) return;
  // Read the accelerometer as a sensor, not as a fake joystick that would look like a gamepad.
  SDL_SetHint(SDL_HINT_ACCELEROMETER_AS_JOYSTICK, "0");
  if (SDL_InitSubSystem(SDL_INIT_SENSOR | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS) != 0) {
    LogWarning("input", std::string("no sensors or game controllers: ") + SDL_GetError());
    return;
  }
  _impl->subsystems = true;
  _impl->OpenAccelerometer();
  if (_impl->accel) _source = TiltSource::Accelerometer;
  // Controllers already plugged in also arrive as "device added" events.
}

void InputSystem::Added() {
  if (_impl->subsystems) engine()->context().input().SetTiltSensor(_impl->accel != nullptr);
}

InputSystem::~InputSystem() {
  for (SDL_GameController* p : _impl->pads) SDL_GameControllerClose(p);
  if (_impl->accel) SDL_SensorClose(_impl->accel);
  if (_impl->subsystems) SDL_QuitSubSystem(SDL_INIT_SENSOR | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS);
}

void InputSystem::SetScript(std::function<ScriptedInputFrame()> script) {
  _impl->script = std::move(script);
  // Keys pressed or released meanwhile went unseen: start the devices from rest.
  _impl->ResetDevices();
  if (_impl->script)
    _source = TiltSource::Script;
  else
    _source = _impl->accel ? TiltSource::Accelerometer : TiltSource::None;
}

void InputSystem::SceneLoaded(Scene&) {
  // A pointer steers only once it moves during the scene: the way it went to the button that
  // started the scene, or where it lay when the window opened, is not a steer.
  _impl->PointerRests();
}

bool InputSystem::steeringKeysHeld() const {
  return _impl->leftArrow || _impl->keyA || _impl->rightArrow || _impl->keyD;
}

float TiltFilter::Step(float raw, float dt) {
  if (!_started || !(dt > 0)) {
    _started = true;
    _value = raw;
    _rate = 0;
    return _value;
  }
  auto alpha = [dt](float cutoffHz) {
    float tau = 1.0f / (2 * std::numbers::pi_v<float> * cutoffHz);
    return 1.0f / (1.0f + tau / dt);
  };
  // Smooth the rate of change, then let a fast change open the filter up.
  float rate = (raw - _value) / dt;
  _rate += alpha(kRateCutoffHz) * (rate - _rate);
  float cutoff = kMinCutoffHz + kSpeedGain * std::fabs(_rate);
  _value += alpha(cutoff) * (raw - _value);
  return _value;
}

float InputSystem::TiltFromAccelerometer(float ax, float ay, float az) {
  if (!std::isfinite(ax) || !std::isfinite(ay) || !std::isfinite(az)) return 0;
  // SDL reports the reaction to gravity (+y when the phone stands upright, +z when it lies face
  // up). Lowering the right side points +x downwards, so ax reads about -g*sin(angle): the minus
  // makes "right side down" a positive tilt.
  float degrees = std::atan2(-ax, std::sqrt(ay * ay + az * az)) * (180.0f / std::numbers::pi_v<float>);
  return ApplyDeadZone(degrees, kAccelDeadZoneDegrees, kFullTiltDegrees);
}

void InputSystem::BeginFrame() {
  Impl& m = *_impl;
  const float dt = engine()->context().time().unscaledDeltaTime();
  const FrameEvents& frameEvents = engine()->context().frameEvents();
  const auto& events = frameEvents.Current();
  using Kind = InputEvent::Kind;

  // Focus is window state, not input, and the back command is the player's even while a script
  // steers: both are reported under a script too.
  bool back = false;
  for (const InputEvent& e : events) {
    if (e.kind == Kind::FocusLost && engine()) Application::Of(engine()->context()).ReportFocus(false);
    if (e.kind == Kind::FocusGained && engine()) Application::Of(engine()->context()).ReportFocus(true);
    if (e.kind == Kind::KeyDown && !e.repeat && (e.key == Key::Escape || e.key == Key::Back)) back = true;
  }
  engine()->context().input().SetBackPressed(back);

  if (m.script) {
    ScriptedInputFrame f = m.script();
    _source = TiltSource::Script;
    engine()->context().input().SetTilt(f.tilt);
    engine()->context().input().SetPointerTarget(std::nullopt);
    engine()->context().input().SetTapBegan(f.tap);
    return;
  }

  m.clock += dt;
  const Screen& screen = engine()->context().screen();
  Impl::Presses presses;
  for (size_t i = 0; i < events.size(); i++) {
    const InputEvent& e = events[i];
    if (e.kind == Kind::FocusLost) {
      m.ReleaseKeys();
      m.PointerGone();
      continue;
    }
    const bool consumed = frameEvents.Consumed(i);
    if (!m.OnKey(e, consumed, presses, _source) && !m.OnPointer(e, consumed, presses, _source, screen))
      m.OnPad(e, consumed, _source);
  }
  m.keyTilt = RampKeys(m.keyTilt, m.KeyTarget(presses), dt);
  m.ReadAccelerometer(dt, _source);

  float tilt = 0;
  std::optional<float> target;
  switch (_source) {
    case TiltSource::Keys: tilt = m.keyTilt; break;
    case TiltSource::Gamepad: tilt = m.padTilt; break;
    case TiltSource::Mouse:
      if (m.PointerSteers()) target = m.pointerViewX;
      break;
    case TiltSource::Accelerometer: tilt = m.accelTilt; break;
    case TiltSource::None:
    case TiltSource::Script: break;
  }
  engine()->context().input().SetTilt(tilt);
  engine()->context().input().SetPointerTarget(target);
  engine()->context().input().SetTapBegan(presses.tap);
}

}  // namespace eng
