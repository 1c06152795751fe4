#include "platform/core/Routine.h"

#include <cstdlib>
#include <exception>
#include <vector>

#include "platform/core/Log.h"

namespace eng {
namespace {

// Coroutine frames are small and short-lived (a chain of 0.1 s steps starts a new routine every
// few frames), so they come from free lists by 64-byte size class, one set for each thread (the
// thread whose scenes run the routines; a frame is made and freed there).
constexpr std::size_t kClass = 64;
constexpr std::size_t kClasses = 16;

// Trivially destroyed, so it still reads true while the thread's other objects go.
thread_local bool tPoolGone = false;

struct Pool {
  Pool() {
    for (auto& list : freeLists) list.reserve(256);
  }
  std::vector<void*> freeLists[kClasses];
  std::size_t bytes = 0;
  ~Pool() {
    tPoolGone = true;
    for (auto& list : freeLists)
      for (void* p : list) std::free(p);
  }
};

Pool& P() {
  thread_local Pool pool;
  return pool;
}

}  // namespace

void* Routine::promise_type::operator new(std::size_t size) {
  std::size_t cls = (size + kClass - 1) / kClass;
  if (cls >= kClasses || tPoolGone) {
    void* p = std::malloc(cls >= kClasses ? size : cls * kClass);
    if (!p) std::abort();
    return p;
  }
  auto& list = P().freeLists[cls];
  if (!list.empty()) {
    void* p = list.back();
    list.pop_back();
    return p;
  }
  P().bytes += cls * kClass;
  void* p = std::malloc(cls * kClass);
  if (!p) std::abort();
  return p;
}

void Routine::promise_type::operator delete(void* p, std::size_t size) noexcept {
  std::size_t cls = (size + kClass - 1) / kClass;
  // Every frame is a block of malloc's: once the thread's pool is gone it goes straight back.
  if (cls >= kClasses || tPoolGone) {
    std::free(p);
    return;
  }
  P().freeLists[cls].push_back(p);
}

void Routine::promise_type::unhandled_exception() noexcept {
  LogError("routine", "a timed routine threw; the game cannot go on");
  std::terminate();
}

std::size_t RoutinePoolBytes() { return P().bytes; }

}  // namespace eng
