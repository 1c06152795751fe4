#pragma once
/// Frame time, game time scale and the fixed physics step. The engine's clocks are doubles; a
/// float sum of frame times would drift (six 1/60 s frames sum to less than 0.1 in float).
namespace eng {

class Time {
 public:
  /// Scaled duration of this frame, seconds; inside FixedUpdate, the fixed step.
  static float deltaTime();
  static float unscaledDeltaTime();
  /// This frame's step exactly as the frame loop passed it, seconds (a record of the run keeps it).
  static double frameStep();
  /// The fixed physics step in scaled game time: 1/60 s.
  static float fixedDeltaTime() { return 1.0f / 60.0f; }
  static float timeScale();
  /// 0 stops waits, fixed steps and physics; 0.65 slows them.
  static void SetTimeScale(float scale);
  /// Scaled game time since the engine started, as of this frame.
  static double time();
  static double unscaledTime();
  /// Frames run so far.
  static long frameCount();

  /// Seconds on a steady real-time clock (frame pacing).
  static double RealSeconds();
  /// Sleeps the calling thread for `seconds` of real time.
  static void SleepReal(double seconds);

  // Engine side.
  static void Reset();
  static void BeginFrame(double unscaledDt);
  static void EnterFixedStep();
  static void LeaveFixedStep();
};

}  // namespace eng
