#pragma once
/// What one engine keeps for itself and its game: the clock, input state, random source, this
/// frame's events, the screen and the main camera. The engine owns one; game code reaches it
/// through its component (`time()`, `input()`, `random()`, `screen()`, `frameEvents()`), systems
/// through their engine. Nothing here is shared with another engine of the process.
#include <cstdint>

#include "platform/core/FrameEvents.h"
#include "platform/core/InputState.h"
#include "platform/core/Object.h"
#include "platform/core/Random.h"
#include "platform/core/Screen.h"
#include "platform/core/Time.h"

namespace eng {

class Camera;
class Scene;

/// The last answer of Camera::main, kept while no camera starts or stops counting.
struct MainCameraCache {
  const Scene* scene = nullptr;
  Ref<Camera> camera;
  uint64_t answeredAt = 0;
  /// Moves on whenever a camera of this engine is enabled or disabled on an active object.
  uint64_t epoch = 1;
};

class Context {
 public:
  Context();
  ~Context();
  Context(const Context&) = delete;
  Context& operator=(const Context&) = delete;

  Time& time() { return _time; }
  const Time& time() const { return _time; }
  Input& input() { return _input; }
  const Input& input() const { return _input; }
  Random& random() { return _random; }
  const Random& random() const { return _random; }
  Screen& screen() { return _screen; }
  const Screen& screen() const { return _screen; }
  FrameEvents& frameEvents() { return _frameEvents; }
  const FrameEvents& frameEvents() const { return _frameEvents; }
  MainCameraCache& mainCamera() { return _mainCamera; }

 private:
  Time _time;
  Input _input;
  Random _random;
  Screen _screen;
  FrameEvents _frameEvents{_screen};
  MainCameraCache _mainCamera;
};

}  // namespace eng
