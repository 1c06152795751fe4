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

/// Creates a bullet at its own position on every tap.
class SpawnBullet final : public eng::Behaviour {
  ENG_COMPONENT(SpawnBullet)
 public:
  void Fields(eng::FieldVisitor& v) override { v(*this, bulletField); }
  void Update() override;
  void Shoot();

 private:
  eng::Ref<eng::GameObject> _bullet;

 public:
  // Scene data, named once; content sets it with eng::Set.
  static constexpr eng::Field bulletField{"_bullet", &SpawnBullet::_bullet};
};
