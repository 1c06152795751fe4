#pragma once
/// Engine system that turns the system's queued window and input events into this frame's
/// FrameEvents (window runs), or only swaps in the pushed events (headless runs). Register it
/// before every other system.
#include <functional>

#include "platform/core/Engine.h"
#include "platform/core/InputEvent.h"

namespace eng {

class EventPump final : public EngineSystem {
 public:
  explicit EventPump(bool pollSystem) : _pollSystem(pollSystem) {}
  void BeginFrame() override;
  bool KeepRunning() override { return !_quit; }
  /// While set, only the system's events it keeps reach the frame (a record being played back
  /// takes the place of the player's own input); closing the window always ends the game.
  void SetFilter(std::function<bool(const InputEvent&)> keep) { _keep = std::move(keep); }

 private:
  bool _pollSystem;
  bool _quit = false;
  std::function<bool(const InputEvent&)> _keep;
};

}  // namespace eng
