#pragma once
/// The volume row's icon: the speaker with its waves, or struck out while the volume is 0.
#include "platform/core/Behaviour.h"
#include "platform/render/Image.h"
#include "platform/render/Slider.h"

class VolumeIcon final : public eng::Behaviour {
  ENG_COMPONENT(VolumeIcon)
 public:
  eng::Ref<eng::Slider> slider;
  eng::Ref<eng::Image> icon;
  static constexpr eng::Field sliderField{"slider", &VolumeIcon::slider};
  static constexpr eng::Field iconField{"icon", &VolumeIcon::icon};
  void Fields(eng::FieldVisitor& v) override { v(*this, sliderField, iconField); }
  void LateUpdate() override;

 private:
  int _shown = -1;
};
