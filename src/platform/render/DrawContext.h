#pragma once
/// What the engine draws with: plain rectangles and fans of one colour, and textures (sprites,
/// glyph pages) tinted, turned and mirrored, in logical pixels with the origin at the top left and
/// y down. A context belongs to one drawing device (a window's renderer, an offscreen target);
/// the textures it makes are drawn only with it, and the sprites and glyphs kept for it go with it.
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/Bitmap.h"
#include "platform/render/Texture.h"
#include "platform/render/UiRect.h"

namespace eng {

class GlyphAtlas;
class Sprite;

/// A rectangle in logical pixels, origin top left, y down.
struct ScreenRect {
  float x = 0, y = 0, w = 0, h = 0;
};

/// Mirroring of a drawn texture, about the centre of its rectangle.
enum class Flip : unsigned char { None = 0, Horizontal = 1, Vertical = 2, Both = 3 };

class DrawContext {
 public:
  DrawContext(const DrawContext&) = delete;
  DrawContext& operator=(const DrawContext&) = delete;
  virtual ~DrawContext();

  /// Device pixels per logical pixel (rasterise text and pictures at this density).
  float pixelScale = 1;
  /// The logical size drawn on.
  int screenWidth = 540;
  int screenHeight = 960;

  DrawDeviceId device() const { return _device; }
  /// False for a context that draws nowhere (its device could not be made).
  virtual bool ok() const = 0;
  /// Where the view's top left corner is drawn, logical pixels: moved off (0, 0) only while a
  /// backdrop is drawn over the whole target (BeginWholeTarget).
  Vector2 origin{0, 0};
  /// A canvas rect (y up) in logical pixels (y down).
  ScreenRect ToScreen(const UiRect& r) const {
    return ScreenRect{origin.x + r.x, origin.y + static_cast<float>(screenHeight) - r.y - r.h, r.w, r.h};
  }

  /// Until EndWholeTarget, draws on the whole target, the bars around a letterboxed view included,
  /// in logical pixels of the same size as the view's: the view's rectangle, scaled up to cover
  /// the target and centred, is cropped at two sides (`origin` and `pixelScale` say where and how
  /// big). False, and nothing changes, where the view fills the target.
  virtual bool BeginWholeTarget() { return false; }
  /// Back to drawing on the view alone.
  virtual void EndWholeTarget() {}

  /// Fills the whole target, bars around a letterboxed view included, ignoring opacity.
  virtual void Clear(Color color) = 0;
  /// Blends `color` over the rectangle.
  virtual void FillRect(const ScreenRect& rect, Color color) = 0;
  /// Blends a frame of `thickness` logical pixels along the inside of the rectangle.
  void OutlineRect(const ScreenRect& rect, Color color, float thickness);
  /// Blends a convex polygon: points[0] is inside it, the others go round its outline in order.
  virtual void FillFan(std::span<const Vector2> points, Color color) = 0;

  /// A texture of w x h pixels whose content is set with Texture::Update; null on failure, logged
  /// with `what` naming the texture.
  virtual std::unique_ptr<Texture> CreateTexture(int w, int h, std::string_view what) = 0;
  /// A texture holding `pixels`; null on failure, logged with `what` naming the texture.
  virtual std::unique_ptr<Texture> CreateTexture(const Bitmap& pixels, std::string_view what) = 0;
  /// Draws `src` of `texture` (all of it when null) stretched over `dst`, colours and opacity
  /// multiplied by `tint`, turned `degrees` clockwise about the centre of `dst` and mirrored.
  virtual void DrawTexture(const Texture& texture, const PixelRect* src, const ScreenRect& dst, Color tint,
                           float degrees = 0, Flip flip = Flip::None) = 0;
  /// Draws `sprite` rasterised at `pixelW` x `pixelH` device pixels (kept by the sprite) over `dst`.
  void DrawSprite(const Sprite& sprite, int pixelW, int pixelH, const ScreenRect& dst, Color tint, float degrees = 0,
                  Flip flip = Flip::None);

  /// The glyphs drawn on this device (GlyphAtlas::For makes it); dropped as the device goes.
  std::unique_ptr<GlyphAtlas>& glyphAtlas() { return _glyphAtlas; }

  /// Sprite textures made on this device, and of them those whose pixels the draw itself
  /// rasterised (not prepared ahead): tests and benches check that drawing reuses them.
  struct SpriteCounts {
    long texturesMade = 0;
    long rasterisedAtDraw = 0;
  };
  const SpriteCounts& spriteCounts() const { return _spriteCounts; }

 protected:
  DrawContext();
  /// Drops what was kept for this device (its glyphs, the sprites' textures); the owner calls it
  /// before freeing the device.
  void NotifyGone();

 private:
  friend class Sprite;
  DrawDeviceId _device;
  bool _gone = false;
  std::unique_ptr<GlyphAtlas> _glyphAtlas;
  // The sprites that hold textures made here: they drop them as the device goes.
  std::vector<const Sprite*> _sprites;
  SpriteCounts _spriteCounts;
};

}  // namespace eng
