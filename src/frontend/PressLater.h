#pragma once
/// Presses the button named `button` once, `frames` frames after the start (developers' scenes).
#include <string>

#include "platform/core/Behaviour.h"

class PressLater final : public eng::Behaviour {
  ENG_COMPONENT(PressLater)
 public:
  std::string button;
  int frames = 60;
  static constexpr eng::Field buttonField{"button", &PressLater::button};
  static constexpr eng::Field framesField{"frames", &PressLater::frames};
  void Fields(eng::FieldVisitor& v) override { v(*this, buttonField, framesField); }
  void Update() override;
};
