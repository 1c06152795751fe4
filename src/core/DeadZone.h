#pragma once
/// On the character: turns contact with the kill zone below the view, or with an enemy's deadly
/// point, into the player-dead event.
#include "platform/core/Behaviour.h"

class DeadZone final : public eng::Behaviour {
  ENG_COMPONENT(DeadZone)
 public:
  void Fields(eng::FieldVisitor& v) override { v(*this, isTutorialField); }
  void OnTriggerEnter2D(eng::Collider2D& other) override;

 private:
  bool _isTutorial = false;

 public:
  // Scene data, named once; content sets it with eng::Set.
  static constexpr eng::Field isTutorialField{"_isTutorial", &DeadZone::_isTutorial};
};
