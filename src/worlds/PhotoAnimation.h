#pragma once
/// Reveals a photo: the interlude's animation calls ShowPhoto by name at the moment its photo
/// object is to appear.
#include "platform/core/Behaviour.h"

class PhotoAnimation final : public eng::Behaviour {
  ENG_COMPONENT(PhotoAnimation)
 public:
  /// Activates the photo object.
  void ShowPhoto() {
    if (eng::GameObject* photo = _photo.Get()) photo->SetActive(true);
  }

  static constexpr eng::Operation<&PhotoAnimation::ShowPhoto> showPhotoOp{"ShowPhoto"};
  void Fields(eng::FieldVisitor& v) override { v(*this, photoField, showPhotoOp); }

 private:
  eng::Ref<eng::GameObject> _photo;

 public:
  static constexpr eng::Field photoField{"_photo", &PhotoAnimation::_photo};
};
