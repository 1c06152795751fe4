#pragma once
/// What the game reads of the player's input: the tilt along the screen's horizontal axis, a tap
/// that began this frame, and the back command (Escape, a phone's back key). Input sources
/// (devices, the scripted source of tests and the bot) feed it through the engine; the game only
/// reads.
#include <optional>

namespace eng {

class Input {
 public:
  /// The tilt that keys, a stick or a pointer give at their fullest. On-off keys at a phone's
  /// full tilt would throw the character across the screen several times a second; this is a
  /// moderate tilt of about nine degrees, so that the steering scale the player chose for tilt
  /// serves keys alike.
  static constexpr float kDesktopFullTilt = 0.32f;

  /// Tilt along the screen's horizontal axis, about -1..1 (positive: right side down). 0 while
  /// the pointer steers (see pointerTarget).
  float tilt() const { return _tilt; }
  /// While the mouse steers: where it points across the view, 0 (left edge) to 1 (right edge).
  /// Only while the pointer is inside the view and has moved lately; clicks never set it. The
  /// game steers toward it from where its character is.
  std::optional<float> pointerTarget() const { return _pointer; }
  /// A tap began this frame (not on a user-interface control).
  bool tapBegan() const { return _tap; }
  /// Escape or a phone's back key was pressed this frame (not its auto-repeat). The engine only
  /// reports it: what it means (pause, close a panel, leave) is the game's to decide.
  bool backPressed() const { return _back; }
  /// The device has a tilt sensor the player steers with (a phone); false on a desktop, where the
  /// keys, a stick or the mouse steer, so that hints can say which.
  bool hasTiltSensor() const { return _sensor; }

  // Engine side: the input layer sets these once per frame.
  void SetTilt(float tilt) { _tilt = tilt; }
  void SetPointerTarget(std::optional<float> viewportX) { _pointer = viewportX; }
  void SetTapBegan(bool began) { _tap = began; }
  void SetBackPressed(bool pressed) { _back = pressed; }
  void SetTiltSensor(bool present) { _sensor = present; }
  /// Clears the frame's input; the device's sensor stays known.
  void Reset();

 private:
  float _tilt = 0;
  std::optional<float> _pointer;
  bool _tap = false;
  bool _back = false;
  bool _sensor = false;
};

}  // namespace eng
