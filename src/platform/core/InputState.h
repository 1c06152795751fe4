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
  static float tilt();
  /// While the mouse steers: where it points across the view, 0 (left edge) to 1 (right edge).
  /// Only while the pointer is inside the view and has moved lately; clicks never set it. The
  /// game steers toward it from where its character is.
  static std::optional<float> pointerTarget();
  /// A tap began this frame (not on a user-interface control).
  static bool tapBegan();
  /// Escape or a phone's back key was pressed this frame (not its auto-repeat). The engine only
  /// reports it: what it means (pause, close a panel, leave) is the game's to decide.
  static bool backPressed();
  /// The device has a tilt sensor the player steers with (a phone); false on a desktop, where the
  /// keys, a stick or the mouse steer, so that hints can say which.
  static bool hasTiltSensor();

  // Engine side: the input layer sets these once per frame.
  static void SetTilt(float tilt);
  static void SetPointerTarget(std::optional<float> viewportX);
  static void SetTapBegan(bool began);
  static void SetBackPressed(bool pressed);
  static void SetTiltSensor(bool present);
  /// Clears the frame's input; the device's sensor stays known.
  static void Reset();
};

}  // namespace eng
