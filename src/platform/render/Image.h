#pragma once
#include <memory>
#include <vector>

#include "platform/render/Canvas.h"
#include "platform/render/Sprite.h"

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
  /// Rasterised ahead on a worker thread while it is not shown yet: the renderer prepares such
  /// images when their scene starts (and again when the pixel scale changes), so that a panel or
  /// card that opens later costs no frame its pictures.
  bool prepareWhileHidden = false;
  void Draw(DrawContext& ctx) override;
  void Fields(FieldVisitor& v) override;
  /// Starts rasterising the sprite, on a worker thread, at the size a draw at `pixelScale` would
  /// use for it (an element scaled to nothing, or rasterised unscaled, at its own size).
  void Prepare(float pixelScale) const;

 private:
  /// The device pixels the sprite is rasterised at for a draw of rectangle `r` (already fitted).
  void RasterSize(const UiRect& r, float pixelScale, int& w, int& h) const;
  /// `r` fitted to the sprite's aspect when the image keeps it.
  UiRect Fitted(UiRect r) const;
};

/// Prepares (Image::Prepare) every image under `root`, shown or not, that has a sprite: for an
/// overlay's tree that shows later.
void PrepareUiTree(const Transform* root, float pixelScale);

}  // namespace eng
