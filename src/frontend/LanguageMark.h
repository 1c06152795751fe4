#pragma once
/// Shows which language is in use: its button in the warm face with letters in `inUseColor`, the
/// others blue with letters in `color`.
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/render/Image.h"
#include "platform/render/Text.h"

class LanguageMark final : public eng::Behaviour {
  ENG_COMPONENT(LanguageMark)
 public:
  std::vector<eng::Ref<eng::Image>> faces;
  std::vector<eng::Ref<eng::Text>> names;
  eng::Color inUseColor;
  eng::Color color;
  static constexpr eng::Field facesField{"faces", &LanguageMark::faces};
  static constexpr eng::Field namesField{"names", &LanguageMark::names};
  static constexpr eng::Field inUseColorField{"inUseColor", &LanguageMark::inUseColor};
  static constexpr eng::Field colorField{"color", &LanguageMark::color};
  void Fields(eng::FieldVisitor& v) override { v(*this, facesField, namesField, inUseColorField, colorField); }
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void Show(int index);
};
