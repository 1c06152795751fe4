#pragma once
/// The screen-space user interface: a Canvas object holds UI elements as its children. An element
/// is centred on its transform's position, in the canvas's logical pixels (origin bottom left,
/// y up), with a size in pixels that the transform's scale multiplies. Elements draw in hierarchy
/// order (parents before children, siblings in order), over the world.
#include <vector>

#include "platform/core/Colored.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/render/DrawContext.h"
#include "platform/render/UiRect.h"

namespace eng {

class Scene;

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
  virtual void Draw(DrawContext&) {}
  /// The opacity a disabled button gives what it shows: 0.5 for an element on or inside a button
  /// that is not interactable (its look, icon and caption dim together), else 1.
  float DisabledFactor() const;

  void Fields(FieldVisitor& v) override;
};

/// The scene's active, enabled root canvases (canvases inside another canvas are part of its walk),
/// in the order they draw: by sorting order, then scene order. The last one is on top.
void CanvasesInDrawOrder(const Scene& scene, std::vector<Canvas*>& out);

/// Draws the elements of `root` and of everything under it, parents first, skipping inactive
/// objects and disabled elements: for an overlay that keeps a tree of its own, outside the scene's
/// canvases.
void DrawUiTree(Transform* root, DrawContext& ctx);

}  // namespace eng
