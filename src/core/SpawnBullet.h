#pragma once
/// Creates a bullet at its own position on every tap.
#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"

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
