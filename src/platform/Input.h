#pragma once
/// What the game reads of the player's input: the tilt along the screen's horizontal axis, a tap
/// that began this frame, and the back command (Escape, a phone's back key). Input sources
/// (devices, the scripted source of tests and the bot) feed it through the engine; the game only
/// reads.
namespace eng {

class Input {
 public:
  /// Tilt along the screen's horizontal axis, about -1..1 (positive: right side down).
  static float tilt();
  /// A tap began this frame (not on a user-interface control).
  static bool tapBegan();
  /// Escape or a phone's back key was pressed this frame (not its auto-repeat). The engine only
  /// reports it: what it means (pause, close a panel, leave) is the game's to decide.
  static bool backPressed();

  // Engine side: the input layer sets these once per frame.
  static void SetTilt(float tilt);
  static void SetTapBegan(bool began);
  static void SetBackPressed(bool pressed);
  static void Reset();
};

}  // namespace eng
