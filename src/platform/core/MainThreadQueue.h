#pragma once
/// Work handed to the main thread. Outside services answer on threads of their own (an
/// advertisement's reward, a sign-in); what they hand over here runs on the main thread at one fixed
/// point of the next frame, after the systems have read the frame's input and before any game code
/// runs, so a completion never meets the game half-way through a frame.
///
///   engine().mainThread().Post([self = eng::Ref<AdsRewarded>(this)] {
///     if (AdsRewarded* ads = self.Get()) ads->HandleUserEarnedReward(reward);
///   });
///
/// Work that may outlive what it acts on checks a handle first: by the time it runs the object may
/// be gone (a scene was left).
#include <cstddef>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace eng {

class MainThreadQueue {
 public:
  /// The thread that constructs the queue is its main thread (the engine's).
  MainThreadQueue();
  MainThreadQueue(const MainThreadQueue&) = delete;
  MainThreadQueue& operator=(const MainThreadQueue&) = delete;

  /// Queues `work` for the next drain. Safe from any thread.
  void Post(std::function<void()> work);
  /// Runs the work queued so far, in the order it was posted. Work posted while it runs waits for
  /// the next drain, so a chain of posts cannot hold up a frame. Main thread only.
  void Drain();
  /// Work waiting for a drain. Safe from any thread.
  size_t pending() const;
  /// Whether the calling thread is the queue's main thread.
  bool OnMainThread() const { return std::this_thread::get_id() == _main; }

 private:
  mutable std::mutex _mutex;
  std::vector<std::function<void()>> _queued;
  std::vector<std::function<void()>> _running;  // swapped with _queued, so draining allocates nothing steady
  std::thread::id _main;
  bool _draining = false;  // work that drains again finds nothing to do
};

}  // namespace eng
