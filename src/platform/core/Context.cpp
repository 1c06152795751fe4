#include "platform/core/Context.h"

namespace eng {

Context::Context() = default;

Context::~Context() {
  // The last made first: a later one may use an earlier one as it goes.
  while (!_kept.empty()) {
    Kept k = _kept.back();
    _kept.pop_back();
    k.destroy(k.object);
  }
}

void* Context::Find(const void* type) {
  std::lock_guard lock(_keptMutex);
  for (const Kept& k : _kept)
    if (k.type == type) return k.object;
  return nullptr;
}

void* Context::Keep(const void* type, void* object, void (*destroy)(void*)) {
  void* earlier = nullptr;
  {
    std::lock_guard lock(_keptMutex);
    for (const Kept& k : _kept)
      if (k.type == type) earlier = k.object;
    if (!earlier) _kept.push_back({type, object, destroy});
  }
  if (!earlier) return object;
  destroy(object);  // outside the lock: its destructor may reach the context too
  return earlier;
}

}  // namespace eng
