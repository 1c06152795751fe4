#pragma once
/// Being asked from outside to end (SIGTERM from the system or a tool, SIGINT from Ctrl+C). Once
/// Install() has run, the first such signal makes Engine::KeepRunning() false, so the frame loop
/// ends after the frame in progress and the game quits as when its window closes: the report is
/// written and the stored settings are committed. A second signal ends the process at once, for a
/// game that no longer gets to the end of a frame.

namespace eng {

class QuitSignals {
 public:
  QuitSignals() = delete;

  /// Handles SIGTERM and SIGINT from now on. Call it before any SDL subsystem starts: SDL then
  /// leaves these handlers in place instead of installing its own.
  static void Install();
  /// Whether a quit signal has come since Install() (or the last Reset()).
  static bool Received();
  /// Forgets a received signal (tests).
  static void Reset();
};

}  // namespace eng
