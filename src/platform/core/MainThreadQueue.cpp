#include "platform/core/MainThreadQueue.h"

#include "platform/core/Log.h"

namespace eng {

MainThreadQueue::MainThreadQueue() : _main(std::this_thread::get_id()) {}

void MainThreadQueue::Post(std::function<void()> work) {
  if (!work) return;
  std::lock_guard lock(_mutex);
  _queued.push_back(std::move(work));
}

void MainThreadQueue::Drain() {
  if (!OnMainThread()) {
    LogError("engine", "the main-thread queue was drained from another thread; left for the main thread");
    return;
  }
  if (_draining) return;
  {
    std::lock_guard lock(_mutex);
    if (_queued.empty()) return;
    _running.swap(_queued);
  }
  // Run without the lock: the work may post more (it waits for the next drain).
  _draining = true;
  for (auto& work : _running) work();
  _running.clear();
  _draining = false;
}

size_t MainThreadQueue::pending() const {
  std::lock_guard lock(_mutex);
  return _queued.size();
}

}  // namespace eng
