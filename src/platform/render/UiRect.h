#pragma once
#include "platform/core/Math.h"

namespace eng {

/// A rectangle on the canvas: bottom-left corner and size in canvas pixels, y up.
struct UiRect {
  float x = 0, y = 0, w = 0, h = 0;
  bool Contains(Vector2 p) const { return p.x >= x && p.x <= x + w && p.y >= y && p.y <= y + h; }
};

}  // namespace eng
