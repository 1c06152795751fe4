#pragma once
/// Ties the character's foot collider to the character.
#include "platform/core/Behaviour.h"

class JumpPoint final : public eng::Behaviour {
  ENG_COMPONENT(JumpPoint)
 public:
  /// The character object this foot belongs to.
  eng::Ref<eng::GameObject> Player;
  static constexpr eng::Field playerField{"Player", &JumpPoint::Player};
  void Fields(eng::FieldVisitor& v) override { v(*this, playerField); }
};
