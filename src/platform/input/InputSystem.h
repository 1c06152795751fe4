#pragma once
/// Turns this frame's events into the tilt and tap that eng::Input reports. Tilt comes from the
/// accelerometer (the system's sensors) where there is one, with a small dead zone and an adaptive
/// smoothing (TiltFilter); on the desktop from the arrow keys or A/D (a 0.1 s climb to
/// Input::kDesktopFullTilt, and a stop on release), a gamepad's left stick (a dead zone of 0.15,
/// full at Input::kDesktopFullTilt), or the mouse as a target to follow (Input::pointerTarget),
/// whichever was used last. The pointer steers only after it has moved within the view during the
/// scene, not for where it lay when the scene started or for the way it went to a click on a
/// control. A tap is a touch, a mouse click or Space that began this frame
/// and did not land on a UI control; Escape and a phone's back key are the back command
/// (Input::backPressed). A scripted source (tests, the bot) feeds the same path.
#include <functional>

#include "platform/core/Engine.h"

namespace eng {

enum class TiltSource { None, Accelerometer, Keys, Gamepad, Mouse, Script };

/// Smooths the accelerometer's tilt without a lag a player feels: an adaptive low-pass whose
/// cut-off rises with the speed of the change. A hand held still (the tremble of a few hundredths)
/// gets the low cut-off and a steady tilt; a deliberate turn opens it up and is followed within a
/// frame or two.
class TiltFilter {
 public:
  static constexpr float kMinCutoffHz = 1.0f;
  static constexpr float kSpeedGain = 6.0f;  // Hz of cut-off per unit of tilt per second
  static constexpr float kRateCutoffHz = 4.0f;
  /// The smoothed tilt after `raw`, `dt` seconds after the last reading.
  float Step(float raw, float dt);

 private:
  bool _started = false;
  float _value = 0;
  float _rate = 0;
};

/// One frame of scripted input.
struct ScriptedInputFrame {
  float tilt = 0;
  bool tap = false;
};

class InputSystem final : public EngineSystem {
 public:
  explicit InputSystem(bool openDevices);
  ~InputSystem() override;
  /// Tells the engine's input state whether the device has a tilt sensor.
  void Added() override;
  void BeginFrame() override;
  void SceneLoaded(Scene&) override;

  /// While set, the script supplies tilt and taps each frame (devices are ignored).
  void SetScript(std::function<ScriptedInputFrame()> script);
  TiltSource lastSource() const { return _source; }
  /// A left or right steering key is held down (tools that measure steering read it).
  bool steeringKeysHeld() const;

  /// Maps an accelerometer reading (m/s^2, gravity included, x along the screen) to tilt: about
  /// 25-30 degrees gives 1, with a small dead zone.
  static float TiltFromAccelerometer(float ax, float ay, float az);

  struct Impl;

 private:
  std::unique_ptr<Impl> _impl;
  TiltSource _source = TiltSource::None;
};

}  // namespace eng
