#pragma once
/// Timed routines: C++20 coroutines owned by a behaviour and resumed by its scene.
///
///   Routine Blink() { co_await WaitForSeconds(0.1f); ... }
///   StartCoroutine(Blink());
///
/// A routine runs at once up to its first wait. Waits count scaled game time, so a time scale of
/// 0 holds them. Deactivating the owner's object stops its routines for good; destroying it frees
/// them. Coroutine frames come from a small pool, so steady chains of routines allocate nothing.
///
/// Beware: a coroutine lambda's captures and reference parameters dangle after the first
/// suspension; write routines as member functions taking their arguments by value.
#include <coroutine>
#include <cstddef>
#include <utility>

namespace eng {

enum class WaitKind { None, Seconds, EndOfFrame };

class Routine {
 public:
  struct promise_type {
    // GCC 12 would otherwise build an aggregate promise from the coroutine's arguments.
    promise_type() {}
    Routine get_return_object() { return Routine{std::coroutine_handle<promise_type>::from_promise(*this)}; }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept;
    static void* operator new(std::size_t size);
    static void operator delete(void* p, std::size_t size) noexcept;

    WaitKind wait = WaitKind::None;
    float seconds = 0;
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : _h(h) {}
  Routine(Routine&& o) noexcept : _h(std::exchange(o._h, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      Reset();
      _h = std::exchange(o._h, {});
    }
    return *this;
  }
  ~Routine() { Reset(); }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;

  /// Hands the coroutine over to a scheduler.
  Handle Release() { return std::exchange(_h, {}); }
  explicit operator bool() const { return static_cast<bool>(_h); }

 private:
  void Reset() {
    if (_h) _h.destroy();
    _h = {};
  }
  Handle _h;
};

/// Waits `seconds` of scaled game time.
struct WaitForSeconds {
  float seconds;
  explicit WaitForSeconds(float s) : seconds(s) {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept {
    h.promise().wait = WaitKind::Seconds;
    h.promise().seconds = seconds;
  }
  void await_resume() const noexcept {}
};

/// Waits until the current frame has been drawn.
struct WaitForEndOfFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept { h.promise().wait = WaitKind::EndOfFrame; }
  void await_resume() const noexcept {}
};

/// Bytes held by the routine frame pool (benchmarks, leak checks).
std::size_t RoutinePoolBytes();

}  // namespace eng
