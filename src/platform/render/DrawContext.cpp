#include "platform/render/DrawContext.h"

#include <algorithm>
#include <atomic>

#include "platform/render/GlyphAtlas.h"
#include "platform/render/Sprite.h"

namespace eng {
namespace {

std::atomic<DrawDeviceId> gNextDevice{1};

}  // namespace

DrawContext::DrawContext() : _device(gNextDevice++) {}

DrawContext::~DrawContext() { NotifyGone(); }

void DrawContext::OutlineRect(const ScreenRect& r, Color color, float thickness) {
  if (!(r.w > 0) || !(r.h > 0) || !(thickness > 0)) return;
  const float t = std::min(thickness, std::min(r.w, r.h) / 2);
  // Top and bottom span the width; the sides fill the height between them, so corners blend once.
  FillRect({r.x, r.y, r.w, t}, color);
  FillRect({r.x, r.y + r.h - t, r.w, t}, color);
  if (r.h > 2 * t) {
    FillRect({r.x, r.y + t, t, r.h - 2 * t}, color);
    FillRect({r.x + r.w - t, r.y + t, t, r.h - 2 * t}, color);
  }
}

void DrawContext::DrawSprite(const Sprite& sprite, int pixelW, int pixelH, const ScreenRect& dst, Color tint,
                             float degrees, Flip flip) {
  if (const Texture* texture = sprite.TextureFor(*this, pixelW, pixelH))
    DrawTexture(*texture, nullptr, dst, tint, degrees, flip);
}

void DrawContext::NotifyGone() {
  if (_gone) return;
  _gone = true;
  // A copy: each sprite takes itself off the list.
  const std::vector<const Sprite*> sprites = _sprites;
  for (const Sprite* sprite : sprites) sprite->ForgetDevice(*this);
  _glyphAtlas.reset();
}

}  // namespace eng
