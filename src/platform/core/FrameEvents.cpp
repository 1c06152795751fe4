/*
 * Double-buffers input: pushed events wait in a pending list until BeginFrame makes them current.
 */
#include "platform/core/FrameEvents.h"

#include "platform/core/Screen.h"

namespace eng {

void FrameEvents::PushClick(float x, float y) {
  InputEvent e;
  e.x = x;
  e.y = static_cast<float>(_screen.height()) - y;  // the window's y runs down
  e.kind = InputEvent::Kind::MouseDown;
  Push(e);
  e.kind = InputEvent::Kind::MouseUp;
  Push(e);
}

void FrameEvents::BeginFrame() {
  // The swap reuses both buffers; the clear then drops last frame's events, consumed or not.
  _current.swap(_pending);
  _pending.clear();
  _consumed.assign(_current.size(), false);
}

void FrameEvents::Clear() {
  _pending.clear();
  _current.clear();
  _consumed.clear();
}

}  // namespace eng
