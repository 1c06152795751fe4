#pragma once
/// This frame's window and input events. The event pump collects them once per frame (from the
/// system in a window; tests and the headless bot push their own); the user interface looks first
/// and consumes the pointer events that land on its controls; input reads what is left.
#include <cstddef>
#include <vector>

#include "platform/core/InputEvent.h"

namespace eng {

class FrameEvents {
 public:
  /// Queues an event for the next frame (tests, scripted input).
  static void Push(const InputEvent& event);
  /// Queues a press and its release at (x, y) of the canvas, y up (as UI rects are given), for the
  /// next frame: a click or a tap there (the bot, scripted presses, tests).
  static void PushClick(float x, float y);
  /// This frame's events, in arrival order.
  static const std::vector<InputEvent>& Current();
  static bool Consumed(size_t index);
  /// Marks event `index` as handled (a press on a control is not also a tap).
  static void Consume(size_t index);
  /// Moves the queued events into this frame (the event pump calls it first thing in a frame).
  static void BeginFrame();
  static void Clear();
};

}  // namespace eng
