#pragma once
/// Shows its object (a card's cup) only once `world` has a best score above 0.
#include <string>

#include "platform/core/Behaviour.h"

class ShownWithBestScore final : public eng::Behaviour {
  ENG_COMPONENT(ShownWithBestScore)
 public:
  std::string world;
  static constexpr eng::Field worldField{"world", &ShownWithBestScore::world};
  void Fields(eng::FieldVisitor& v) override { v(*this, worldField); }
  void Start() override;
};
