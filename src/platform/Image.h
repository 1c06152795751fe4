#pragma once
#include <memory>
#include <vector>

#include "Sprite.h"
#include "Ui.h"

namespace eng {

/// A picture on the canvas, stretched to the element's size (or fitted, keeping its aspect).
/// An image without a sprite draws a plain rectangle of its colour (a panel, a shade), unless it is
/// a picture that must stay empty when its sprite is missing (`plainWhenEmpty` false). The look of
/// a button: on or inside a button that is not interactable it draws at half opacity.
class Image final : public UiElement {
  ENG_COMPONENT(Image)
 public:
  std::shared_ptr<Sprite> sprite;
  bool preserveAspect = false;
  /// Without a sprite: draw a plain rectangle of the colour (true) or nothing (false).
  bool plainWhenEmpty = true;
  /// Rasterise the picture at the element's own size and stretch that while a scale animates it
  /// (a pop-in, a turning leaf), instead of rasterising it anew at every size it passes through.
  bool rasteriseUnscaled = false;
  /// Pictures this image will show later (the next stages of a background): rasterised at the
  /// image's size on worker threads once it is first drawn, so that showing one costs no frame.
  std::vector<std::shared_ptr<Sprite>> upcoming;
  void Draw(DrawContext& ctx) override;
  void Fields(FieldVisitor& v) override;
};

}  // namespace eng
