#include "platform/render/DrawContext.h"

#include <algorithm>
#include <atomic>
#include <vector>

#include "platform/render/Sprite.h"

namespace eng {
namespace {

std::atomic<DrawDeviceId> gNextDevice{1};

// Never freed: a device may go during static destruction.
std::vector<void (*)(DrawDeviceId)>& GoneListeners() {
  static auto* listeners = new std::vector<void (*)(DrawDeviceId)>();
  return *listeners;
}

}  // namespace

DrawContext::DrawContext() : _device(gNextDevice++) {}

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

void DrawContext::OnDeviceGone(void (*listener)(DrawDeviceId)) {
  if (listener) GoneListeners().push_back(listener);
}

void DrawContext::NotifyGone() {
  if (_gone) return;
  _gone = true;
  Sprite::ForgetDevice(_device);
  for (auto* listener : GoneListeners()) listener(_device);
}

}  // namespace eng
