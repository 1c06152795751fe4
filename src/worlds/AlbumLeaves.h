#pragma once
/// Puts the album's leaves as its open page has them whenever the album comes into view again:
/// a panel closed in the middle of a page turn cut the turn short.
#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"
#include "platform/render/Image.h"
#include "worlds/Album.h"

class AlbumLeaves final : public eng::Behaviour {
  ENG_COMPONENT(AlbumLeaves)
 public:
  eng::Ref<Album> album;
  eng::Ref<eng::Image> cover;
  eng::Ref<eng::Image> intro;
  eng::Ref<eng::Image> leaf;
  /// The cover's own tint, and where a leaf lies when the book is open.
  eng::Color coverTint;
  eng::Vector3 pageCentre{};
  static constexpr eng::Field albumField{"album", &AlbumLeaves::album};
  static constexpr eng::Field coverField{"cover", &AlbumLeaves::cover};
  static constexpr eng::Field introField{"intro", &AlbumLeaves::intro};
  static constexpr eng::Field leafField{"leaf", &AlbumLeaves::leaf};
  static constexpr eng::Field coverTintField{"coverTint", &AlbumLeaves::coverTint};
  static constexpr eng::Field pageCentreField{"pageCentre", &AlbumLeaves::pageCentre};
  void Fields(eng::FieldVisitor& v) override {
    v(*this, albumField, coverField, introField, leafField, coverTintField, pageCentreField);
  }

  void OnEnable() override;

 private:
  void Rest(eng::Image* image, bool shown, eng::Color tint) const;
};
