#pragma once
/// Routes pointer events (mouse and touch) to the canvas's buttons and sliders. A press that lands
/// on the UI (a control, or any raycast target such as a panel) is consumed, so it is not also a tap.
/// While one of the engine's overlays is shown (Overlay.h), every pointer event goes to it instead.
#include <cstdint>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Math.h"
#include "platform/render/Canvas.h"

namespace eng {

class UiSystem final : public EngineSystem {
 public:
  void BeginFrame() override;
  void SceneLoaded(Scene&) override;
  /// Handles a press / release / drag at canvas point `p` (y up). A press returns true when it
  /// landed on the UI (a control took it, or a raycast target without a control swallowed it); a
  /// release returns true when it ended a press on a control.
  bool PointerDown(Scene& scene, Vector2 p);
  bool PointerUp(Scene& scene, Vector2 p);
  void PointerMove(Scene& scene, Vector2 p);

  /// What a press at `p` lands on: the top-most raycast target, and the nearest Button or Slider
  /// on its object or an ancestor (either may be null).
  struct Hit {
    UiElement* element = nullptr;
    Component* control = nullptr;
  };
  Hit HitTest(Scene& scene, Vector2 p);

 private:
  /// Hands this frame's pointer events to the top shown overlay; false when none is shown.
  bool RouteToOverlay();

  Ref<Component> _pressed;       // the Button or Slider held down
  Ref<UiElement> _pressedElement;  // the element the press landed on
  // The pointer whose press the UI took: its release (and a slider's drag) is the UI's too.
  bool _captured = false;
  bool _capturedMouse = false;
  int64_t _capturedFinger = 0;
  std::vector<UiElement*> _targets;  // scratch, reused every press
  std::vector<Canvas*> _canvases;
};

/// Converts a mouse position in window coordinates to canvas coordinates (y up) of `screen`,
/// letterbox considered, for the window under the mouse (or as logical coordinates when there is
/// no window).
Vector2 WindowToCanvas(const Screen& screen, float x, float y);
/// The same for the window `windowID` (0 or an unknown id: the coordinates are logical already).
Vector2 WindowToCanvas(const Screen& screen, float x, float y, uint32_t windowID);
/// Converts a touch position (0..1 over the window `windowID`) to canvas coordinates.
Vector2 TouchToCanvas(const Screen& screen, float nx, float ny, uint32_t windowID);
/// A point in a window of `window` size to the logical surface of `logical` size shown in it,
/// centred and scaled to fit (the bars outside map beyond 0..logical). Both y down.
Vector2 LetterboxToLogical(Vector2 point, Vector2 window, Vector2 logical);

}  // namespace eng
