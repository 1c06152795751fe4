/*
 * Sets the three leaves from the album's current page on each enable, resetting whatever tint,
 * place, scale and hidden children a cut-short turn left on them.
 */
#include "worlds/AlbumLeaves.h"

#include "platform/core/Log.h"

namespace {
// The leaves under the cover carry no tint of their own.
constexpr eng::Color kUntinted{1, 1, 1, 1};
}  // namespace

void AlbumLeaves::OnEnable() {
  // Page 0 shows cover and intro, page 1 the intro alone, later pages neither; a missing album
  // counts as page 0.
  const int page = album ? album.Get()->pageCurrent() : 0;
  Rest(cover.Get(), page == 0, coverTint);
  Rest(intro.Get(), page <= 1, kUntinted);
  Rest(leaf.Get(), false, kUntinted);
}

void AlbumLeaves::Rest(eng::Image* image, bool shown, eng::Color tint) const {
  ENG_CHECK(image, "worlds", gameObject()->name, "AlbumLeaves lacks its cover, intro or leaf image");
  image->SetColor(tint);
  image->transform()->SetLocalPosition(pageCentre);
  image->transform()->SetLocalScale({1, 1, 1});
  for (eng::Transform* child : image->transform()->children()) child->gameObject()->SetActive(true);
  image->gameObject()->SetActive(shown);
}
