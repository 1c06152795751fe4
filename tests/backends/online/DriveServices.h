#pragma once
// A test's stand-in for the game's frames around the online service and its local fallback: the
// main thread's queue is run, and both services' clocks move on, until what the test waits for holds.
#include <chrono>
#include <thread>

#include "backends/local/LocalGameService.h"
#include "backends/online/OnlineGameService.h"
#include "platform/core/MainThreadQueue.h"

namespace orvtest {

/// Runs `mainThread` until `done` holds (false after `seconds` of real time), counting 0.05 s of
/// the services' time each turn.
template <class Pred>
bool DriveServicesUntil(eng::MainThreadQueue& mainThread, eng::OnlineGameService& online, eng::LocalGameService& local,
                        Pred done, double seconds) {
  using Clock = std::chrono::steady_clock;
  const auto end = Clock::now() + std::chrono::duration<double>(seconds);
  while (Clock::now() < end) {
    mainThread.Drain();
    if (done()) return true;
    online.Advance(0.05);
    local.Advance(0.05);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return false;
}

}  // namespace orvtest
