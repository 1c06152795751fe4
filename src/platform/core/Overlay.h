#pragma once
/// A screen the engine itself shows over every scene, for an outside service that needs the whole
/// screen (the local advertising service's card). An engine system that is also an Overlay is
/// drawn after everything of the scene, and while it is shown it takes every pointer press and
/// release, so nothing of the scene under it reacts: no button, no slider, no tap.
#include "platform/core/Math.h"

namespace eng {

class DrawContext;

class Overlay {
 public:
  virtual ~Overlay() = default;
  /// Whether it is up now.
  virtual bool shown() const = 0;
  /// Draws it over the frame (only while shown).
  virtual void DrawOverlay(DrawContext& ctx) = 0;
  /// Gets its pictures ready for a draw at `pixelScale` while it is not shown (the renderer asks
  /// once per scene and pixel scale), so that showing it costs no frame their rasterising.
  virtual void PrepareOverlay(float pixelScale) { (void)pixelScale; }
  /// A press and a release of a pointer at canvas point `p` (logical pixels, y up), while shown.
  virtual void OverlayPointerDown(Vector2 p) = 0;
  virtual void OverlayPointerUp(Vector2 p) = 0;
};

}  // namespace eng
