#pragma once
/// On enemies: an enemy that reaches the clean-up zone is removed.
#include "platform/core/Behaviour.h"

class DestroyEnemy final : public eng::Behaviour {
  ENG_COMPONENT(DestroyEnemy)
 public:
  void OnTriggerEnter2D(eng::Collider2D& other) override;
};
