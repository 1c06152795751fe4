#pragma once
/// The screen-space user interface: a Canvas object holds UI elements as its children. An element
/// is centred on its transform's position, in the canvas's logical pixels (origin bottom left,
/// y up), with a size in pixels that the transform's scale multiplies. Elements draw in hierarchy
/// order (parents before children, siblings in order), over the world.
#include <SDL.h>

#include <vector>

#include "Colored.h"
#include "GameObject.h"
#include "Math.h"

namespace eng {

class Scene;

struct UiRect {
  float x = 0, y = 0, w = 0, h = 0;  // bottom-left corner and size, canvas pixels, y up
  bool Contains(Vector2 p) const { return p.x >= x && p.x <= x + w && p.y >= y && p.y <= y + h; }
};

/// What a UI element gets to draw with.
struct RenderContext {
  SDL_Renderer* renderer = nullptr;
  /// Device pixels per logical pixel (rasterise text and pictures at this density).
  float pixelScale = 1;
  int screenWidth = 540;
  int screenHeight = 960;
  /// A canvas rect (y up) as an SDL rect in logical pixels (y down).
  SDL_FRect ToSdl(const UiRect& r) const { return SDL_FRect{r.x, screenHeight - r.y - r.h, r.w, r.h}; }
};

/// Marks the root of a screen-space canvas. Canvases draw over the world in the scene's order;
/// one with a negative sorting order draws behind the world (backgrounds).
class Canvas final : public Component {
  ENG_COMPONENT(Canvas)
 public:
  int sortingOrder = 0;
  void Fields(FieldVisitor& v) override { v("sortingOrder", sortingOrder); }
};

/// Base of drawable UI elements (images, labels, sliders).
class UiElement : public Component, public Colored {
 public:
  Vector2 size{100, 100};
  Color tint{1, 1, 1, 1};
  /// Whether a pointer press on it is caught by the UI (and so is not a tap).
  bool raycastTarget = true;

  Color color() const override { return tint; }
  void SetColor(Color c) override { tint = c; }
  /// The element's rectangle on the canvas.
  UiRect rect() const;
  virtual void Draw(RenderContext&) {}

  void Fields(FieldVisitor& v) override;
};

/// The scene's active, enabled root canvases (canvases inside another canvas are part of its walk),
/// in the order they draw: by sorting order, then scene order. The last one is on top.
void CanvasesInDrawOrder(const Scene& scene, std::vector<Canvas*>& out);

}  // namespace eng
