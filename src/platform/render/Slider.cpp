#include "platform/render/Slider.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "platform/render/DrawContext.h"

namespace eng {
namespace {

Color Times(Color c, Color tint) { return {c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * tint.a}; }

// A horizontal capsule from x0 to x1 (the centres of its round ends) in canvas coordinates; a
// circle when x0 == x1. Drawn as one convex fan so a translucent colour does not double up.
void FillCapsule(DrawContext& ctx, float x0, float x1, float cy, float radius, Color color) {
  if (radius <= 0) return;
  constexpr int kSegments = 12;  // per round end
  constexpr int kOutline = 2 * (kSegments + 1);
  std::array<Vector2, kOutline + 1> v{};
  const float screenY = static_cast<float>(ctx.screenHeight) - cy;  // the screen's y runs down
  v[0] = {(x0 + x1) / 2, screenY};
  for (int i = 0; i <= kSegments; i++) {
    // Right end from the top round to the bottom, then the left end from the bottom to the top.
    const float a = std::numbers::pi_v<float> * (-0.5f + static_cast<float>(i) / kSegments);
    v[1 + i] = {x1 + radius * std::cos(a), screenY + radius * std::sin(a)};
    v[2 + kSegments + i] = {x0 - radius * std::cos(a), screenY - radius * std::sin(a)};
  }
  ctx.FillFan(v, color);
}

// Where the handle's centre travels: inset by its radius so it never leaves the rect.
struct Travel {
  float x0, x1, radius;
};
Travel TravelOf(const UiRect& r) {
  const float radius = std::max(0.0f, std::min(r.w, r.h) / 2);
  return {r.x + radius, r.x + r.w - radius, radius};
}

}  // namespace

float Slider::Clamp(float v) const { return std::clamp(v, std::min(minValue, maxValue), std::max(minValue, maxValue)); }

void Slider::SetValue(float v) {
  if (std::isnan(v)) return;
  const float clamped = Clamp(v);
  if (clamped == _value) return;
  _value = clamped;
  Notify();
}

void Slider::SetValueWithoutNotify(float v) {
  if (!std::isnan(v)) _value = Clamp(v);
}

void Slider::Notify() {
  // Snapshots, as for button clicks: listeners may change the lists.
  const float v = _value;
  const std::vector<PersistentCall> calls = onValueChanged;
  for (const PersistentCall& call : calls)
    if (Component* target = call.target.Get()) CallOp(*target, call.op, OpArg::Float(v));
  const std::vector<std::function<void(float)>> fns = listeners;
  for (const auto& fn : fns)
    if (fn) fn(v);
}

float Slider::ValueAt(float canvasX) const {
  const Travel t = TravelOf(rect());
  const float span = t.x1 - t.x0;
  const float f = span > 0 ? std::clamp((canvasX - t.x0) / span, 0.0f, 1.0f) : 0.0f;
  return Clamp(minValue + f * (maxValue - minValue));
}

void Slider::Awake() { _value = Clamp(_value); }

void Slider::Draw(DrawContext& ctx) {
  const UiRect r = rect();
  if (r.w <= 0 || r.h <= 0) return;
  const Travel t = TravelOf(r);
  const float range = maxValue - minValue;
  const float f = range != 0 ? std::clamp((_value - minValue) / range, 0.0f, 1.0f) : 0.0f;
  const float hx = t.x0 + f * (t.x1 - t.x0);
  const float cy = r.y + r.h / 2;
  const float track = std::max(1.0f, r.h * 0.15f);  // half the bar's thickness
  const Color rest{fillColor.r * 0.35f, fillColor.g * 0.35f, fillColor.b * 0.35f, fillColor.a};

  // A pictured bar is half the handle's height, its round ends centred where the handle stops.
  const float half = r.h / 4;
  const UiRect bar{t.x0 - half, cy - half, t.x1 - t.x0 + 2 * half, 2 * half};
  const int pw = std::max(1, static_cast<int>(std::lround(bar.w * ctx.pixelScale)));
  const int ph = std::max(1, static_cast<int>(std::lround(bar.h * ctx.pixelScale)));
  if (trackSprite)
    ctx.DrawSprite(*trackSprite, pw, ph, ctx.ToScreen(bar), tint);
  else
    FillCapsule(ctx, t.x0, t.x1, cy, track, Times(rest, tint));
  if (fillSprite) {
    // The fill picture at the whole bar's size, shown only up to the handle's centre.
    const float shown = std::clamp((hx - bar.x) / bar.w, 0.0f, 1.0f);
    const int srcW = static_cast<int>(std::lround(shown * static_cast<float>(pw)));
    if (const Texture* texture = srcW > 0 ? fillSprite->TextureFor(ctx, pw, ph) : nullptr) {
      const PixelRect src{0, 0, srcW, ph};
      const UiRect part{bar.x, bar.y, bar.w * static_cast<float>(srcW) / static_cast<float>(pw), bar.h};
      ctx.DrawTexture(*texture, &src, ctx.ToScreen(part), tint);
    }
  } else {
    FillCapsule(ctx, t.x0, hx, cy, track, Times(fillColor, tint));
  }
  if (handleSprite) {
    const UiRect handle{hx - t.radius, cy - t.radius, 2 * t.radius, 2 * t.radius};
    const int side = std::max(1, static_cast<int>(std::lround(handle.w * ctx.pixelScale)));
    ctx.DrawSprite(*handleSprite, side, side, ctx.ToScreen(handle), tint);
  } else {
    FillCapsule(ctx, hx, hx, cy, t.radius, Times(handleColor, tint));
  }
}

void Slider::Fields(FieldVisitor& v) {
  UiElement::Fields(v);
  v("minValue", minValue);
  v("maxValue", maxValue);
  v("value", _value);
  v("onValueChanged", onValueChanged);
  v("fillColor", fillColor);
  v("handleColor", handleColor);
  v("trackSprite", trackSprite);
  v("fillSprite", fillSprite);
  v("handleSprite", handleSprite);
}

}  // namespace eng
