#pragma once
/// What one engine keeps for itself and its game: the clock, input state, random source, this
/// frame's events, the screen, the main camera and the resources, and what the libraries above the
/// core keep per engine (`Get<T>()`: the application's focus, the fonts). The engine owns one; game
/// code reaches it through its component (`time()`, `input()`, `random()`, `screen()`,
/// `frameEvents()`, `context().resources()`), systems through their engine. Nothing here is shared
/// with another engine of the process. Object ids and routine frames are not here: they are their
/// thread's (Object.h says why).
#include <cstdint>
#include <memory>
#include <mutex>
#include <type_traits>
#include <vector>

#include "platform/core/FrameEvents.h"
#include "platform/core/InputState.h"
#include "platform/core/Object.h"
#include "platform/core/Random.h"
#include "platform/core/Resources.h"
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
  /// Resources by path from the assets folder: this engine's folder and what it loaded from it.
  Resources& resources() { return _resources; }

  /// What the game keeps for itself per engine (its event bus, its tables): the one T of this
  /// context, made on first use (from this context when T takes one, else by its default
  /// constructor) and destroyed with the context, the last made first. Safe from any thread; the reference holds for the context's life.
  template <class T>
  T& Get() {
    if (void* found = Find(&GameSlot<T>::tag)) return *static_cast<T*>(found);
    T* made;
    if constexpr (std::is_constructible_v<T, Context&>)
      made = new T(*this);  // one that reads this engine's own (its resources, say)
    else
      made = new T();
    return *static_cast<T*>(Keep(&GameSlot<T>::tag, made, [](void* p) { delete static_cast<T*>(p); }));
  }
  /// The T of this context if one was made, else null.
  template <class T>
  T* Find() {
    return static_cast<T*>(Find(&GameSlot<T>::tag));
  }

 private:
  Time _time;
  Input _input;
  Random _random;
  Screen _screen;
  FrameEvents _frameEvents{_screen};
  MainCameraCache _mainCamera;
  Resources _resources;

  // One address per type, for the whole program.
  template <class T>
  struct GameSlot {
    static constexpr char tag = 0;
  };
  struct Kept {
    const void* type;
    void* object;
    void (*destroy)(void*);
  };
  void* Find(const void* type);
  // Keeps `object` as the one of `type`, unless another thread got there first: then that one is
  // the answer and `object` is destroyed.
  void* Keep(const void* type, void* object, void (*destroy)(void*));

  std::mutex _keptMutex;
  std::vector<Kept> _kept;
};

}  // namespace eng
