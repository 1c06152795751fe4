#pragma once
// The platform the game runs on, chosen once from the command line, as a game picks its platform
// layer: headless (no window, no devices, no sound; fixed 1/60 s frames as fast as the machine
// goes), a window on the desktop (the system's events, sensors, pads and sound; frames paced to
// real time), or the browser's page (a window whose frames the page's animation frames drive). It
// sets up the engine's systems for itself, gives the frame loop its clock and does its part at the
// end of the run.
#include <memory>
#include <string>

#include "app/CommandLine.h"
#include "platform/core/FrameLoop.h"

class LocalServices;

namespace eng {
class Engine;
}

class Backend {
 public:
  /// The backend `cl` asks for; the page's keeps `services` for what the page asks of them.
  static std::unique_ptr<Backend> For(const CommandLine& cl, LocalServices& services);
  virtual ~Backend() = default;

  /// Adds the engine's systems as this platform has them (physics to sound). Empty, or why it
  /// cannot run (no display to open a window on).
  virtual std::string InstallSystems(eng::Engine& engine) = 0;
  /// Where each frame's step comes from, and what drives the frames.
  virtual eng::FrameClock& clock() = 0;
  /// The platform's own work around each frame of `loop`, which runs `engine`.
  virtual void Prepare(eng::Engine& /*engine*/, eng::LoopOptions& /*loop*/) {}
  /// After the last frame, before the run's records are finished: writes the screenshot asked
  /// for. Empty, or why it could not.
  virtual std::string WriteScreenshot(eng::Engine& engine) = 0;
  /// After the run's records are finished, before the report.
  virtual void Finished() {}
};
