#pragma once
#include <cstdint>
#include <vector>

namespace eng {

/// Pixels in memory: 8-bit red, green, blue and alpha per pixel, rows from the top, no padding.
struct Bitmap {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;

  bool empty() const { return width <= 0 || height <= 0; }
};

}  // namespace eng
