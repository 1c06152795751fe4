#pragma once
/// Keeps the window's letterbox bars in the colours of the stage: the average colour of the side
/// edges of the stage picture shown, blended toward the next one while it fades in. A night or
/// space stage thus gets dark bars instead of the day sky's.
#include <memory>

#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"

namespace eng {
class Image;
class Sprite;
}  // namespace eng

class LetterboxFollow final : public eng::Behaviour {
  ENG_COMPONENT(LetterboxFollow)
 public:
  void Fields(eng::FieldVisitor& v) override;
  void LateUpdate() override;

 private:
  /// The edge colour of `sprite`, worked out once per picture.
  eng::Color EdgeOf(const std::shared_ptr<eng::Sprite>& sprite);

  eng::Ref<eng::Image> _firstImage;
  eng::Ref<eng::Image> _secondImage;
  eng::Ref<eng::GameObject> _camera;
  struct Known {
    const eng::Sprite* sprite = nullptr;
    eng::Color color;
  };
  Known _known[2];
  int _nextSlot = 0;

 public:
  static constexpr eng::Field firstImageField{"_firstImage", &LetterboxFollow::_firstImage};
  static constexpr eng::Field secondImageField{"_secondImage", &LetterboxFollow::_secondImage};
  static constexpr eng::Field cameraField{"_camera", &LetterboxFollow::_camera};
};
