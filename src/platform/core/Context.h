#pragma once
/// What one engine keeps for itself and its game: the clock, input state, random source, object
/// registry, routines, resources, frame events, the screen and the main camera. The engine owns
/// one; game code reaches it through its component (`time()`, `input()`, `random()`), systems
/// through their engine. Nothing here is shared with another engine of the process.
#include <memory>
#include <mutex>
#include <vector>

namespace eng {

class Context {
 public:
  Context();
  ~Context();
  Context(const Context&) = delete;
  Context& operator=(const Context&) = delete;

  /// What the game keeps for itself per engine (its event bus, its tables): the one T of this
  /// context, made by T's default constructor on first use and destroyed with the context, the
  /// last made first. Safe from any thread; the reference holds for the context's life.
  template <class T>
  T& Get() {
    if (void* found = Find(&GameSlot<T>::tag)) return *static_cast<T*>(found);
    return *static_cast<T*>(Keep(&GameSlot<T>::tag, new T(), [](void* p) { delete static_cast<T*>(p); }));
  }
  /// The T of this context if one was made, else null.
  template <class T>
  T* Find() {
    return static_cast<T*>(Find(&GameSlot<T>::tag));
  }

 private:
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
