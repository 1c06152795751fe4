#pragma once
/// Flies straight up, faster and faster, until it meets the bullet clean-up zone.
#include "platform/core/Behaviour.h"
#include "platform/physics/Physics.h"

class Bullet final : public eng::Behaviour {
  ENG_COMPONENT(Bullet)
 public:
  void FixedUpdate() override;
  void OnTriggerEnter2D(eng::Collider2D& other) override;
  float speed() const { return _speed; }

 private:
  float _speed = 18;
};
