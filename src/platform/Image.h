#pragma once
#include <memory>

#include "Sprite.h"
#include "Ui.h"

namespace eng {

/// A picture on the canvas, stretched to the element's size (or fitted, keeping its aspect).
/// An image without a sprite draws a plain rectangle of its colour. The look of a button: on the
/// object of a button that is not interactable it draws at half opacity.
class Image final : public UiElement {
  ENG_COMPONENT(Image)
 public:
  std::shared_ptr<Sprite> sprite;
  bool preserveAspect = false;
  void Draw(RenderContext& ctx) override;
  void Fields(FieldVisitor& v) override;
};

}  // namespace eng
