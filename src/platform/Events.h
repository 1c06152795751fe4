#pragma once
/// This frame's window and input events. The event pump collects them once per frame (from SDL
/// in a window; tests and the headless bot push their own); the user interface looks first and
/// consumes the pointer events that land on its controls; input reads what is left.
#include <SDL_events.h>

#include <vector>

namespace eng {

class FrameEvents {
 public:
  /// Queues an event for the next frame (tests, scripted input).
  static void Push(const SDL_Event& event);
  /// This frame's events, in arrival order.
  static const std::vector<SDL_Event>& Current();
  static bool Consumed(size_t index);
  /// Marks event `index` as handled (a press on a control is not also a tap).
  static void Consume(size_t index);
  /// Moves the queued events into this frame (the event pump calls it first thing in a frame).
  static void BeginFrame();
  static void Clear();
};

}  // namespace eng

#include "Engine.h"

namespace eng {

/// Engine system that pumps SDL's queue into FrameEvents (window runs) or only swaps in the
/// pushed events (headless runs). Register it before every other system.
class EventPump final : public EngineSystem {
 public:
  explicit EventPump(bool pollSdl) : _pollSdl(pollSdl) {}
  void BeginFrame() override;
  bool KeepRunning() override { return !_quit; }

 private:
  bool _pollSdl;
  bool _quit = false;
};

}  // namespace eng
