#pragma once
/// Turns this frame's events into the tilt and tap that eng::Input reports. Tilt comes from the
/// accelerometer (the system's sensors) where there is one; on the desktop from the arrow keys or A/D
/// (eased, not on-off), a gamepad's left stick, or the mouse's horizontal offset from the window's
/// centre, whichever was used last. A tap is a touch, a mouse click or Space that began this frame
/// and did not land on a UI control; Escape and a phone's back key are the back command
/// (Input::backPressed). A scripted source (tests, the bot) feeds the same path.
#include <functional>

#include "Engine.h"

namespace eng {

enum class TiltSource { None, Accelerometer, Keys, Gamepad, Mouse, Script };

/// One frame of scripted input.
struct ScriptedInputFrame {
  float tilt = 0;
  bool tap = false;
};

class InputSystem final : public EngineSystem {
 public:
  explicit InputSystem(bool openDevices);
  ~InputSystem() override;
  void BeginFrame() override;

  /// While set, the script supplies tilt and taps each frame (devices are ignored).
  void SetScript(std::function<ScriptedInputFrame()> script);
  TiltSource lastSource() const { return _source; }

  /// Maps an accelerometer reading (m/s^2, gravity included, x along the screen) to tilt: about
  /// 25-30 degrees gives 1, with a small dead zone.
  static float TiltFromAccelerometer(float ax, float ay, float az);

  struct Impl;

 private:
  std::unique_ptr<Impl> _impl;
  TiltSource _source = TiltSource::None;
};

}  // namespace eng
