#pragma once
/// This frame's window and input events. The event pump collects them once per frame (from the
/// system in a window; tests and the headless bot push their own); the user interface looks first
/// and consumes the pointer events that land on its controls; input reads what is left.
#include <cstddef>
#include <vector>

#include "platform/core/InputEvent.h"

namespace eng {

class Screen;

class FrameEvents {
 public:
  /// Clicks are placed on `screen` (its height turns a canvas y into the window's).
  explicit FrameEvents(const Screen& screen) : _screen(screen) {}
  FrameEvents(const FrameEvents&) = delete;
  FrameEvents& operator=(const FrameEvents&) = delete;

  /// Queues an event for the next frame (tests, scripted input).
  void Push(const InputEvent& event) { _pending.push_back(event); }
  /// Queues a press and its release at (x, y) of the canvas, y up (as UI rects are given), for the
  /// next frame: a click or a tap there (the bot, scripted presses, tests).
  void PushClick(float x, float y);
  /// This frame's events, in arrival order.
  const std::vector<InputEvent>& Current() const { return _current; }
  bool Consumed(size_t index) const { return index < _consumed.size() && _consumed[index]; }
  /// Marks event `index` as handled (a press on a control is not also a tap).
  void Consume(size_t index) {
    if (index < _consumed.size()) _consumed[index] = true;
  }
  /// Moves the queued events into this frame (the event pump calls it first thing in a frame).
  void BeginFrame();
  void Clear();

 private:
  const Screen& _screen;
  std::vector<InputEvent> _pending;
  std::vector<InputEvent> _current;
  std::vector<bool> _consumed;
};

}  // namespace eng
