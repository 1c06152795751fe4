/*
 * Returns per-frame input to neutral: no tilt, pointer target, tap or back.
 */
#include "platform/core/InputState.h"

namespace eng {

void Input::Reset() {
  _tilt = 0;
  _pointer.reset();
  _tap = false;
  _back = false;
}

}  // namespace eng
