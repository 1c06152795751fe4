#pragma once
/// Engine system that turns the system's queued window and input events into this frame's
/// FrameEvents (window runs), or only swaps in the pushed events (headless runs). Register it
/// before every other system.
#include "Engine.h"

namespace eng {

class EventPump final : public EngineSystem {
 public:
  explicit EventPump(bool pollSystem) : _pollSystem(pollSystem) {}
  void BeginFrame() override;
  bool KeepRunning() override { return !_quit; }

 private:
  bool _pollSystem;
  bool _quit = false;
};

}  // namespace eng
