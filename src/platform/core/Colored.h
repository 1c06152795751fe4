#pragma once
/// Anything drawn with a tint colour (sprites, images, labels): animations fade it through this.
#include "platform/core/Math.h"

namespace eng {

class Colored {
 public:
  virtual ~Colored() = default;
  virtual Color color() const = 0;
  virtual void SetColor(Color c) = 0;
};

}  // namespace eng
