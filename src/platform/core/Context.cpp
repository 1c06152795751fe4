#include "platform/core/Context.h"

#include <cstdio>
#include <cstdlib>

namespace eng {

Context::Context() = default;

Context::~Context() {
  // The last made first: a later one may use an earlier one as it goes.
  for (size_t n = _keptCount.load(); n > 0; n--) {
    const Kept k = _kept[n - 1];
    _keptCount.store(n - 1, std::memory_order_release);
    k.destroy(k.object);
  }
}

void* Context::Find(const void* type) {
  const size_t n = _keptCount.load(std::memory_order_acquire);
  for (size_t i = 0; i < n; i++)
    if (_kept[i].type == type) return _kept[i].object;
  return nullptr;
}

void* Context::Keep(const void* type, void* object, void (*destroy)(void*)) {
  void* earlier = nullptr;
  {
    std::lock_guard lock(_keptMutex);
    const size_t n = _keptCount.load(std::memory_order_relaxed);
    for (size_t i = 0; i < n; i++)
      if (_kept[i].type == type) earlier = _kept[i].object;
    if (!earlier) {
      if (n == kMostKept) {
        // More kinds of per-engine state than there is room for: a build fault, not a player's.
        std::fprintf(stderr, "context: more than %zu kinds kept; raise kMostKept\n", kMostKept);
        std::abort();
      }
      _kept[n] = {type, object, destroy};
      _keptCount.store(n + 1, std::memory_order_release);
    }
  }
  if (!earlier) return object;
  destroy(object);  // outside the lock: its destructor may reach the context too
  return earlier;
}

}  // namespace eng
