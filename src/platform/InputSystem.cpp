#include "InputSystem.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "Camera.h"
#include "Device.h"
#include "Events.h"
#include "Input.h"
#include "Log.h"
#include "Time.h"

namespace eng {
namespace {

constexpr float kKeyTimeConstant = 0.12f;    // seconds for keys to cover ~63% of the way
constexpr float kAccelTimeConstant = 0.1f;   // low-pass of the accelerometer
constexpr float kStickDeadZone = 0.15f;
constexpr float kFullTiltDegrees = 27.5f;
constexpr float kAccelDeadZoneDegrees = 2.0f;
// How far the accelerometer's tilt must move to take over from another source again, so that a
// phone lying still does not steal the steering from a gamepad.
constexpr float kAccelTakeOver = 0.15f;

float Clamp1(float v) { return std::clamp(v, -1.0f, 1.0f); }

/// Exponential approach of `value` toward `target` over `dt` seconds.
float Approach(float value, float target, float dt, float timeConstant) {
  float next = value + (target - value) * (1.0f - std::exp(-std::max(dt, 0.0f) / timeConstant));
  // Settle exactly, so that a released key really comes back to 0.
  return std::fabs(target - next) < 1e-3f ? target : next;
}

/// Rescales |v| beyond `deadZone` to 0..1, so the output has no jump at the edge of the zone.
float ApplyDeadZone(float v, float deadZone, float full) {
  float a = std::fabs(v);
  if (a < deadZone) return 0;
  return std::copysign(std::min((a - deadZone) / (full - deadZone), 1.0f), v);
}

int LogicalWidthOf(uint32_t windowId) {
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
  return Screen::width();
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
  float mouseTilt = 0;
  float accelRaw = 0;
  float accelTilt = 0;
  float accelWhenLeft = 0;  // the accelerometer's reading when another source took over
  bool accelWasSource = false;

  void ResetDevices() {
    leftArrow = keyA = rightArrow = keyD = false;
    keyTilt = padTilt = mouseTilt = accelTilt = accelRaw = accelWhenLeft = 0;
    accelWasSource = false;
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
  const float dt = Time::unscaledDeltaTime();
  const auto& events = FrameEvents::Current();
  using Kind = InputEvent::Kind;
  bool tap = false;

  // Focus is window state, not input, and the back command is the player's even while a script
  // steers: both are reported under a script too.
  bool back = false;
  for (const InputEvent& e : events) {
    if (e.kind == Kind::FocusLost) Application::ReportFocus(false);
    if (e.kind == Kind::FocusGained) Application::ReportFocus(true);
    if (e.kind == Kind::KeyDown && !e.repeat && (e.key == Key::Escape || e.key == Key::Back)) back = true;
  }
  Input::SetBackPressed(back);

  if (m.script) {
    ScriptedInputFrame f = m.script();
    _source = TiltSource::Script;
    Input::SetTilt(f.tilt);
    Input::SetTapBegan(f.tap);
    return;
  }

  for (size_t i = 0; i < events.size(); i++) {
    const InputEvent& e = events[i];
    if (e.kind == Kind::KeyUp) {
      // Even a consumed release counts: a key must never stay held.
      switch (e.key) {
        case Key::Left: m.leftArrow = false; break;
        case Key::A: m.keyA = false; break;
        case Key::Right: m.rightArrow = false; break;
        case Key::D: m.keyD = false; break;
        default: break;
      }
      continue;
    }
    if (e.kind == Kind::FocusLost) {
      m.leftArrow = m.keyA = m.rightArrow = m.keyD = false;
      continue;
    }
    if (FrameEvents::Consumed(i)) continue;
    switch (e.kind) {
      case Kind::FingerDown:
        tap = true;
        break;
      case Kind::MouseDown:
        // Touches also arrive as synthetic mouse presses; the finger event already counted.
        if (e.button == MouseButton::Left && !e.fromTouch) tap = true;
        break;
      case Kind::KeyDown: {
        bool* held = nullptr;
        switch (e.key) {
          case Key::Space:
            if (!e.repeat) tap = true;
            break;
          case Key::Left: held = &m.leftArrow; break;
          case Key::A: held = &m.keyA; break;
          case Key::Right: held = &m.rightArrow; break;
          case Key::D: held = &m.keyD; break;
          default: break;
        }
        if (held) {
          *held = true;
          // Auto-repeat of a key held down does not take the steering back from the mouse.
          if (!e.repeat) _source = TiltSource::Keys;
        }
        break;
      }
      case Kind::GamepadAxisMove:
        if (e.axis == GamepadAxis::LeftX) {
          m.padTilt = ApplyDeadZone(e.value, kStickDeadZone, 1.0f);
          if (m.padTilt != 0) _source = TiltSource::Gamepad;
        }
        break;
      case Kind::MouseMove:
        if (!e.fromTouch) {
          float width = static_cast<float>(std::max(LogicalWidthOf(e.windowId), 1));
          m.mouseTilt = Clamp1((e.x - width / 2) / (width / 4));
          _source = TiltSource::Mouse;
        }
        break;
      case Kind::GamepadAdded:
        if (m.subsystems) m.AddPad(e.device);
        break;
      case Kind::GamepadRemoved:
        if (m.subsystems) m.RemovePad(e.device);
        m.padTilt = 0;
        break;
      default:
        break;
    }
  }

  bool left = m.leftArrow || m.keyA;
  bool right = m.rightArrow || m.keyD;
  float keyTarget = left == right ? 0.0f : (right ? 1.0f : -1.0f);
  m.keyTilt = Approach(m.keyTilt, keyTarget, dt, kKeyTimeConstant);

  if (m.accel) {
    if (m.accelWasSource && _source != TiltSource::Accelerometer) m.accelWhenLeft = m.accelRaw;
    float data[3] = {0, 0, 0};
    if (SDL_SensorGetData(m.accel, data, 3) == 0) {
      m.accelRaw = TiltFromAccelerometer(data[0], data[1], data[2]);
      m.accelTilt = Approach(m.accelTilt, m.accelRaw, dt, kAccelTimeConstant);
      if (_source != TiltSource::Accelerometer && std::fabs(m.accelRaw - m.accelWhenLeft) > kAccelTakeOver)
        _source = TiltSource::Accelerometer;
    }
  }
  m.accelWasSource = _source == TiltSource::Accelerometer;

  float tilt = 0;
  switch (_source) {
    case TiltSource::Keys: tilt = m.keyTilt; break;
    case TiltSource::Gamepad: tilt = m.padTilt; break;
    case TiltSource::Mouse: tilt = m.mouseTilt; break;
    case TiltSource::Accelerometer: tilt = m.accelTilt; break;
    case TiltSource::None:
    case TiltSource::Script: break;
  }
  Input::SetTilt(tilt);
  Input::SetTapBegan(tap);
}

}  // namespace eng
