/*
 * Resolves a sprite's size before scaling and exposes its settings to a field visitor.
 */
#include "platform/render/SpriteRenderer.h"

namespace eng {

Vector2 SpriteRenderer::drawSize() const {
  // One nonzero side is enough: (2, 0) is returned as it stands.
  if (size.x != 0 || size.y != 0) return size;
  return sprite ? sprite->worldSize() : Vector2{};
}

void SpriteRenderer::Fields(FieldVisitor& v) {
  v("sprite", sprite);
  v("tint", tint);
  v("sortingOrder", sortingOrder);
  v("size", size);
  v("wrapAcrossView", wrapAcrossView);
}

}  // namespace eng
