#pragma once
/// Timed routines: C++20 coroutines owned by a behaviour and resumed by its scene.
///
///   Routine Blink() { co_await WaitForSeconds(0.1f); ... }
///   Routine Intro() { co_await Blink(); co_await WaitUntil([this] { return _ready; }); ... }
///   StartCoroutine(Intro());
///
/// A routine runs at once up to its first wait. Waits count scaled game time, so a time scale of
/// 0 holds them; WaitForSecondsRealtime counts the frames' unscaled time instead (engine-side
/// screens that must run while the game is paused). Deactivating the owner's object stops its
/// routines for good; destroying it frees them. Coroutine frames come from a small pool of the
/// thread's, so steady chains of routines allocate nothing.
///
/// A routine may await another one: the child runs at once under the same owner and the parent
/// goes on when it ends, in the same frame if the child never waits. The parent owns the child,
/// so stopping the parent (or its owner going away) stops and frees the child with it.
///
/// Beware: a coroutine lambda's captures and reference parameters dangle after the first
/// suspension; write routines as member functions taking their arguments by value.
#include <coroutine>
#include <cstddef>
#include <utility>

namespace eng {

enum class WaitKind { None, Seconds, Realtime, Until, EndOfFrame };

class Routine {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  struct promise_type {
    // GCC 12 would otherwise build an aggregate promise from the coroutine's arguments.
    promise_type() {}
    Routine get_return_object() { return Routine{Handle::from_promise(*this)}; }
    std::suspend_always initial_suspend() noexcept { return {}; }
    // The scheduler (or the parent's await) sees the routine done and goes on from there; no
    // symmetric transfer, so a loop of children that end at once never deepens the stack.
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept;
    static void* operator new(std::size_t size);
    static void operator delete(void* p, std::size_t size) noexcept;

    // Set on the root routine (the one the scene holds) by whichever routine of the chain waits.
    WaitKind wait = WaitKind::None;
    float seconds = 0;
    bool (*until)(void*) = nullptr;
    void* untilState = nullptr;

    promise_type* root = this;  // the routine the scene schedules
    Handle parent;              // the routine awaiting this one, null for the root
    Handle leaf = Handle::from_promise(*this);  // root only: the innermost routine, resumed next
  };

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

  // Awaiting a routine from another one runs it as a child (see above). This object stays in the
  // parent's frame while the child runs and frees the child's frame with it.
  bool await_ready() const noexcept { return !_h || _h.done(); }
  bool await_suspend(Handle parent) noexcept {
    promise_type& root = *parent.promise().root;
    _h.promise().root = &root;
    _h.promise().parent = parent;
    root.leaf = _h;
    _h.resume();
    if (!_h.done()) return true;  // it waits: the scheduler resumes it and then this parent
    root.leaf = parent;
    return false;  // ended at once: the parent goes straight on
  }
  void await_resume() const noexcept {}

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
    h.promise().root->wait = WaitKind::Seconds;
    h.promise().root->seconds = seconds;
  }
  void await_resume() const noexcept {}
};

/// Waits `seconds` of unscaled time: the sum of the frame times the engine is given, so it runs
/// at a time scale of 0 and stays deterministic headless. For engine-side screens; game
/// behaviours wait in game time.
struct WaitForSecondsRealtime {
  float seconds;
  explicit WaitForSecondsRealtime(float s) : seconds(s) {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept {
    h.promise().root->wait = WaitKind::Realtime;
    h.promise().root->seconds = seconds;
  }
  void await_resume() const noexcept {}
};

/// Waits until `predicate()` holds: checked each frame where the routines run (after Update),
/// and once at the await itself, so a predicate that already holds goes on without waiting a frame.
/// The predicate lives in the waiting routine's frame; it is called on the main thread only.
template <class Predicate>
struct WaitUntil {
  Predicate predicate;
  explicit WaitUntil(Predicate p) : predicate(std::move(p)) {}
  bool await_ready() { return static_cast<bool>(predicate()); }
  void await_suspend(Routine::Handle h) noexcept {
    Routine::promise_type& root = *h.promise().root;
    root.wait = WaitKind::Until;
    root.until = &Holds;
    root.untilState = this;
  }
  void await_resume() const noexcept {}

 private:
  static bool Holds(void* self) { return static_cast<bool>(static_cast<WaitUntil*>(self)->predicate()); }
};

/// Waits until the current frame has been drawn.
struct WaitForEndOfFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept { h.promise().root->wait = WaitKind::EndOfFrame; }
  void await_resume() const noexcept {}
};

/// Bytes held by the calling thread's routine frame pool (benchmarks, leak checks).
std::size_t RoutinePoolBytes();

}  // namespace eng
