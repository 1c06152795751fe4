#include "platform/core/FrameEvents.h"

#include "platform/core/Camera.h"

namespace eng {
namespace {
struct Queues {
  std::vector<InputEvent> pending;
  std::vector<InputEvent> current;
  std::vector<bool> consumed;
};
Queues& Q() {
  static Queues q;
  return q;
}
}  // namespace

void FrameEvents::Push(const InputEvent& event) { Q().pending.push_back(event); }
void FrameEvents::PushClick(float x, float y) {
  InputEvent e;
  e.x = x;
  e.y = static_cast<float>(Screen::height()) - y;  // the window's y runs down
  e.kind = InputEvent::Kind::MouseDown;
  Push(e);
  e.kind = InputEvent::Kind::MouseUp;
  Push(e);
}
const std::vector<InputEvent>& FrameEvents::Current() { return Q().current; }
bool FrameEvents::Consumed(size_t index) { return index < Q().consumed.size() && Q().consumed[index]; }
void FrameEvents::Consume(size_t index) {
  if (index < Q().consumed.size()) Q().consumed[index] = true;
}
void FrameEvents::BeginFrame() {
  Queues& q = Q();
  q.current.swap(q.pending);
  q.pending.clear();
  q.consumed.assign(q.current.size(), false);
}
void FrameEvents::Clear() {
  Q().pending.clear();
  Q().current.clear();
  Q().consumed.clear();
}

}  // namespace eng
