/*
 * Double-buffers input events by frame. Pushed and, in window runs, polled events wait in one
 * queue until the pump's BeginFrame makes them the current list, which readers walk by index and
 * mark as consumed.
 */
#include "Events.h"

namespace eng {
namespace {
struct Queues {
  std::vector<SDL_Event> pending;
  std::vector<SDL_Event> current;
  std::vector<bool> consumed;
};
Queues& Q() {
  static Queues q;
  return q;
}
}  // namespace

void FrameEvents::Push(const SDL_Event& event) { Q().pending.push_back(event); }
const std::vector<SDL_Event>& FrameEvents::Current() { return Q().current; }
bool FrameEvents::Consumed(size_t index) { return index < Q().consumed.size() && Q().consumed[index]; }
void FrameEvents::Consume(size_t index) {
  if (index < Q().consumed.size()) Q().consumed[index] = true;
}
void FrameEvents::BeginFrame() {
  Queues& q = Q();
  // The swap reuses both buffers; the flags are reset to match the new list, so an index from the
  // last frame no longer means the same event.
  q.current.swap(q.pending);
  q.pending.clear();
  q.consumed.assign(q.current.size(), false);
}
void FrameEvents::Clear() {
  Q().pending.clear();
  Q().current.clear();
  Q().consumed.clear();
}

void EventPump::BeginFrame() {
  if (_pollSdl) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      if (e.type == SDL_QUIT) _quit = true;
      // Escape (or a phone's back key) leaves the game on the desktop.
      if (e.type == SDL_KEYDOWN && !e.key.repeat && (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK)) _quit = true;
      FrameEvents::Push(e);
    }
  }
  FrameEvents::BeginFrame();
}

}  // namespace eng
