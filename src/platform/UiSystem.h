#pragma once
/// Routes pointer events (mouse and touch) to the canvas's buttons and sliders. A press that lands
/// on a control (any raycast target under a Button or Slider) is consumed, so it is not also a tap.
#include "Engine.h"
#include "Math.h"

namespace eng {

class UiSystem final : public EngineSystem {
 public:
  void BeginFrame() override;
  /// Handles a press / release / drag at canvas point `p` (y up); true when a control took it.
  bool PointerDown(Scene& scene, Vector2 p);
  bool PointerUp(Scene& scene, Vector2 p);
  void PointerMove(Scene& scene, Vector2 p);

 private:
  Ref<Component> _pressed;  // the Button or Slider held down
};

/// Converts a window or touch position to canvas coordinates (y up), letterbox considered.
Vector2 WindowToCanvas(float x, float y);

}  // namespace eng
