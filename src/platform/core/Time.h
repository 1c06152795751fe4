#pragma once
/// Frame time, game time scale and the fixed physics step. The engine's clocks are doubles; a
/// float sum of frame times would drift (six 1/60 s frames sum to less than 0.1 in float).
namespace eng {

class Time {
 public:
  /// Scaled duration of this frame, seconds; inside FixedUpdate, the fixed step.
  float deltaTime() const { return _inFixed ? fixedDeltaTime() : _delta; }
  float unscaledDeltaTime() const { return _unscaledDelta; }
  /// This frame's step exactly as the frame loop passed it, seconds (a record of the run keeps it).
  double frameStep() const { return _step; }
  /// The fixed physics step in scaled game time: 1/60 s.
  static float fixedDeltaTime() { return 1.0f / 60.0f; }
  float timeScale() const { return _scale; }
  /// 0 stops waits, fixed steps and physics; 0.65 slows them.
  void SetTimeScale(float scale);
  /// Scaled game time since the engine started, as of this frame.
  double time() const { return _time; }
  double unscaledTime() const { return _unscaledTime; }
  /// Frames run so far.
  long frameCount() const { return _frames; }

  /// Seconds on a steady real-time clock (frame pacing).
  static double RealSeconds();
  /// Sleeps the calling thread for `seconds` of real time.
  static void SleepReal(double seconds);

  // Engine side.
  void Reset() { *this = Time{}; }
  void BeginFrame(double unscaledDt);
  void EnterFixedStep() { _inFixed = true; }
  void LeaveFixedStep() { _inFixed = false; }

 private:
  double _time = 0;
  double _unscaledTime = 0;
  float _delta = 0;
  float _unscaledDelta = 0;
  double _step = 0;
  float _scale = 1;
  long _frames = 0;
  bool _inFixed = false;
};

}  // namespace eng
