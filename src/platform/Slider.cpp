#include "Slider.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace eng {
namespace {

Uint8 ToByte(float channel) { return static_cast<Uint8>(std::clamp(channel, 0.0f, 1.0f) * 255.0f + 0.5f); }

SDL_Color ToSdl(Color c, Color tint) {
  return {ToByte(c.r * tint.r), ToByte(c.g * tint.g), ToByte(c.b * tint.b), ToByte(c.a * tint.a)};
}

// A horizontal capsule from x0 to x1 (the centres of its round ends) in canvas coordinates; a
// circle when x0 == x1. Drawn as one convex fan so a translucent colour does not double up.
void FillCapsule(const RenderContext& ctx, float x0, float x1, float cy, float radius, SDL_Color color) {
  if (radius <= 0) return;
  constexpr int kSegments = 12;  // per round end
  constexpr int kOutline = 2 * (kSegments + 1);
  std::array<SDL_Vertex, kOutline + 1> v{};
  std::array<int, kOutline * 3> indices{};
  const float sdlY = static_cast<float>(ctx.screenHeight) - cy;  // SDL's y runs down
  v[0].position = {(x0 + x1) / 2, sdlY};
  for (int i = 0; i <= kSegments; i++) {
    // Right end from the top round to the bottom, then the left end from the bottom to the top.
    const float a = std::numbers::pi_v<float> * (-0.5f + static_cast<float>(i) / kSegments);
    v[1 + i].position = {x1 + radius * std::cos(a), sdlY + radius * std::sin(a)};
    v[2 + kSegments + i].position = {x0 - radius * std::cos(a), sdlY - radius * std::sin(a)};
  }
  for (auto& vertex : v) vertex.color = color;
  for (int i = 0; i < kOutline; i++) {
    indices[3 * i] = 0;
    indices[3 * i + 1] = 1 + i;
    indices[3 * i + 2] = 1 + (i + 1) % kOutline;
  }
  SDL_RenderGeometry(ctx.renderer, nullptr, v.data(), static_cast<int>(v.size()), indices.data(),
                     static_cast<int>(indices.size()));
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

void Slider::Draw(RenderContext& ctx) {
  if (!ctx.renderer) return;
  const UiRect r = rect();
  if (r.w <= 0 || r.h <= 0) return;
  const Travel t = TravelOf(r);
  const float range = maxValue - minValue;
  const float f = range != 0 ? std::clamp((_value - minValue) / range, 0.0f, 1.0f) : 0.0f;
  const float hx = t.x0 + f * (t.x1 - t.x0);
  const float cy = r.y + r.h / 2;
  const float track = std::max(1.0f, r.h * 0.15f);  // half the bar's thickness
  const Color rest{fillColor.r * 0.35f, fillColor.g * 0.35f, fillColor.b * 0.35f, fillColor.a};

  SDL_SetRenderDrawBlendMode(ctx.renderer, SDL_BLENDMODE_BLEND);
  FillCapsule(ctx, t.x0, t.x1, cy, track, ToSdl(rest, tint));
  FillCapsule(ctx, t.x0, hx, cy, track, ToSdl(fillColor, tint));
  FillCapsule(ctx, hx, hx, cy, t.radius, ToSdl(handleColor, tint));
}

void Slider::Fields(FieldVisitor& v) {
  UiElement::Fields(v);
  v("minValue", minValue);
  v("maxValue", maxValue);
  v("value", _value);
  v("onValueChanged", onValueChanged);
  v("fillColor", fillColor);
  v("handleColor", handleColor);
}

}  // namespace eng
