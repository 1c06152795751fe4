#include "worlds/LetterboxFollow.h"

#include "platform/core/Camera.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/render/Image.h"
#include "platform/render/Renderer.h"
#include "platform/render/Sprite.h"

void LetterboxFollow::Fields(eng::FieldVisitor& v) { v(*this, firstImageField, secondImageField, cameraField); }

eng::Color LetterboxFollow::EdgeOf(const std::shared_ptr<eng::Sprite>& sprite) {
  if (!sprite) return {0, 0, 0, 0};
  for (const Known& k : _known)
    if (k.sprite == sprite.get()) return k.color;
  // Two pictures are in play at most (the one shown and the one fading in).
  Known& slot = _known[_nextSlot];
  _nextSlot = 1 - _nextSlot;
  slot = {sprite.get(), sprite->AverageSideEdgeColor()};
  return slot.color;
}

void LetterboxFollow::LateUpdate() {
  // A renderer without a window draws no bars: a headless run need not rasterise for them (nor
  // load the picture library at all).
  if (const eng::Renderer* r = scene()->engine().system<eng::Renderer>(); r && !r->hasWindow()) return;
  eng::GameObject* camObject = _camera.Get();
  eng::Camera* cam = camObject ? camObject->GetComponent<eng::Camera>() : nullptr;
  ENG_CHECK(cam, "worlds", gameObject()->name, "LetterboxFollow has no _camera with a camera");
  const eng::Image* first = _firstImage.Get();
  const eng::Image* second = _secondImage.Get();
  eng::Color a = first ? EdgeOf(first->sprite) : eng::Color{0, 0, 0, 0};
  eng::Color b = second ? EdgeOf(second->sprite) : eng::Color{0, 0, 0, 0};
  float t = second && b.a > 0 ? second->color().a : 0;
  if (a.a <= 0) {
    a = b;
    t = b.a > 0 ? 1 : 0;
  }
  if (a.a <= 0) return;  // no picture: the bars keep the background colour
  cam->letterboxColor = {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, 1};
}
