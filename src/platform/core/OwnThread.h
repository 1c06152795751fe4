#pragma once
// The local stand-ins for outside services answer from a thread of their own, as the real ones
// do, so that the game's side is held to taking answers on any thread.
#include <thread>
#include <utility>

namespace eng {

/// Runs `call` on a new thread and waits for it; where there are no threads (the web build), on
/// this one.
template <class Call>
void CallOnOwnThread(Call&& call) {
#if defined(__EMSCRIPTEN__)
  std::forward<Call>(call)();
#else
  std::thread(std::forward<Call>(call)).join();
#endif
}

}  // namespace eng
