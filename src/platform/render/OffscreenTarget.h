#pragma once
/// A drawing target in memory, for headless frames, tests and benchmarks: a logical canvas of
/// width x height drawn at `pixelScale` device pixels per logical pixel on the software renderer.
#include <memory>
#include <vector>

#include "platform/render/DrawContext.h"

namespace eng {

class OffscreenTarget {
 public:
  OffscreenTarget(int width, int height, int pixelScale = 1);
  ~OffscreenTarget();
  OffscreenTarget(const OffscreenTarget&) = delete;
  OffscreenTarget& operator=(const OffscreenTarget&) = delete;

  /// False when the target could not be made (logged); then nothing draws.
  bool ok() const;
  /// What to draw with; its pixel scale and screen size are set to the target's.
  DrawContext& context();
  /// Device pixels across and down.
  int pixelWidth() const;
  int pixelHeight() const;
  /// Carries out the drawing asked for so far.
  void Flush();
  /// Finishes the pending drawing and reads the device pixels as 24-bit RGB, rows from the top.
  bool ReadRGB(std::vector<unsigned char>& rgb);

  struct Impl;

 private:
  std::unique_ptr<Impl> _impl;
};

}  // namespace eng
