#include "platform/render/Canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Scene.h"
#include "platform/render/Button.h"
#include "platform/render/Image.h"

namespace eng {
namespace {

bool HasCanvasAncestor(const Transform* t) {
  for (const Transform* p = t->parent(); p; p = p->parent())
    if (p->gameObject()->GetComponent<Canvas>()) return true;
  return false;
}

}  // namespace

UiRect UiElement::rect() const {
  if (!gameObject()) return {-size.x / 2, -size.y / 2, size.x, size.y};
  const Vector3 p = transform()->position();
  const Vector3 s = transform()->lossyScale();
  const float w = size.x * std::fabs(s.x);
  const float h = size.y * std::fabs(s.y);
  return {p.x - w / 2, p.y - h / 2, w, h};
}

void UiElement::Fields(FieldVisitor& v) {
  v("size", size);
  v("color", tint);
  v("raycastTarget", raycastTarget);
}

void DrawUiTree(Transform* root, DrawContext& ctx) {
  GameObject* go = root->gameObject();
  if (!go->activeInHierarchy()) return;
  for (auto& c : go->components())
    if (auto* e = dynamic_cast<UiElement*>(c.get()); e && e->enabled()) e->Draw(ctx);
  for (Transform* child : root->children()) DrawUiTree(child, ctx);
}

void CanvasesInDrawOrder(const Scene& scene, std::vector<Canvas*>& out) {
  out.clear();
  scene.FindObjectsOfType(out);
  std::erase_if(out, [](Canvas* c) { return !c->enabled() || HasCanvasAncestor(c->transform()); });
  std::stable_sort(out.begin(), out.end(), [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
}

float UiElement::DisabledFactor() const {
  // The nearest button up the tree decides; a canvas ends the search.
  for (const GameObject* o = gameObject(); o; o = o->transform()->parent() ? o->transform()->parent()->gameObject() : nullptr) {
    if (const Button* b = o->GetComponent<Button>()) return b->interactable ? 1.0f : 0.5f;
    if (o->GetComponent<Canvas>()) break;
  }
  return 1.0f;
}

void Image::Draw(DrawContext& ctx) {
  UiRect r = rect();
  if (r.w <= 0 || r.h <= 0) return;
  if (!upcoming.empty()) {
    // Drawn even while hidden or empty: the size is known now.
    const int w = std::max(1, static_cast<int>(std::lround(r.w * ctx.pixelScale)));
    const int h = std::max(1, static_cast<int>(std::lround(r.h * ctx.pixelScale)));
    for (const std::shared_ptr<Sprite>& s : upcoming)
      if (s) s->Prepare(w, h);
    upcoming.clear();
  }
  const float alpha = tint.a * DisabledFactor();
  if (alpha <= 0) return;
  const Color color{tint.r, tint.g, tint.b, alpha};

  if (!sprite) {
    if (plainWhenEmpty) ctx.FillRect(ctx.ToScreen(r), color);
    return;
  }

  r = Fitted(r);
  const Vector3 s = gameObject() ? transform()->lossyScale() : Vector3{1, 1, 1};
  int pw = 1, ph = 1;
  RasterSize(r, ctx.pixelScale, pw, ph);
  // Turned as its object is (an arrow along a line); the canvas turns counter-clockwise with y up,
  // the screen clockwise with y down. A negative scale mirrors the picture, as it does a sprite in
  // the world (a "next" arrow is the "previous" one turned round).
  const float degrees = gameObject() ? transform()->rotation() : 0;
  const Flip flip = s.x < 0 ? (s.y < 0 ? Flip::Both : Flip::Horizontal) : (s.y < 0 ? Flip::Vertical : Flip::None);
  ctx.DrawSprite(*sprite, pw, ph, ctx.ToScreen(r), color, -degrees, flip);
}

UiRect Image::Fitted(UiRect r) const {
  if (preserveAspect && sprite && sprite->width() > 0 && sprite->height() > 0 && r.h > 0) {
    const float aspect = sprite->width() / sprite->height();
    if (r.w / r.h > aspect) {
      const float w = r.h * aspect;
      r.x += (r.w - w) / 2;
      r.w = w;
    } else {
      const float h = r.w / aspect;
      r.y += (r.h - h) / 2;
      r.h = h;
    }
  }
  return r;
}

void Image::RasterSize(const UiRect& r, float pixelScale, int& w, int& h) const {
  const Vector3 s = gameObject() ? transform()->lossyScale() : Vector3{1, 1, 1};
  // The size to rasterise at: as drawn, or as it is unscaled.
  const float rw = rasteriseUnscaled && s.x != 0 ? r.w / std::fabs(s.x) : r.w;
  const float rh = rasteriseUnscaled && s.y != 0 ? r.h / std::fabs(s.y) : r.h;
  w = std::max(1, static_cast<int>(std::lround(rw * pixelScale)));
  h = std::max(1, static_cast<int>(std::lround(rh * pixelScale)));
}

void Image::Prepare(float pixelScale) const {
  if (!sprite || !(pixelScale > 0)) return;
  UiRect r = rect();
  // Not laid out yet, or scaled to nothing on its way in: it will show at its own size.
  if (!(r.w > 0) || !(r.h > 0)) r = {0, 0, size.x, size.y};
  if (!(r.w > 0) || !(r.h > 0)) return;
  int w = 1, h = 1;
  const Vector3 s = gameObject() ? transform()->lossyScale() : Vector3{1, 1, 1};
  if (s.x == 0 || s.y == 0) {
    const UiRect own = Fitted({0, 0, size.x, size.y});
    w = std::max(1, static_cast<int>(std::lround(own.w * pixelScale)));
    h = std::max(1, static_cast<int>(std::lround(own.h * pixelScale)));
  } else {
    RasterSize(Fitted(r), pixelScale, w, h);
  }
  sprite->Prepare(w, h);
}

void PrepareUiTree(const Transform* root, float pixelScale) {
  if (!root) return;
  if (auto* image = root->gameObject()->GetComponent<Image>()) image->Prepare(pixelScale);
  for (const Transform* child : root->children()) PrepareUiTree(child, pixelScale);
}

void Image::Fields(FieldVisitor& v) {
  UiElement::Fields(v);
  v("sprite", sprite);
  v("preserveAspect", preserveAspect);
  v("plainWhenEmpty", plainWhenEmpty);
  v("rasteriseUnscaled", rasteriseUnscaled);
  v("upcoming", upcoming);
  v("prepareWhileHidden", prepareWhileHidden);
}

}  // namespace eng
