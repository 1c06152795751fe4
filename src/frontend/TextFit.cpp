#include "frontend/TextFit.h"

#include <algorithm>
#include <cmath>

#include "platform/render/Text.h"

int FittingSize(eng::Context& context, std::string_view text, int fontSize, float width) {
  const float w = eng::Text::LineWidth(context, text, fontSize);
  if (w <= width) return fontSize;
  int size = std::max(12, static_cast<int>(std::floor(static_cast<float>(fontSize) * width / w)));
  // Text does not scale quite in proportion (glyphs come from a few face sizes): step down to one
  // that really fits.
  while (size > 12 && eng::Text::LineWidth(context, text, size) > width) size--;
  return size;
}
