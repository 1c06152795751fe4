#pragma once
/// A death empties the scene (the character is gone): after a moment to see it, build it afresh.
#include "platform/core/Behaviour.h"

class ReloadOnDeath final : public eng::Behaviour {
  ENG_COMPONENT(ReloadOnDeath)
 public:
  static constexpr float kSeconds = 1.2f;
  void Fields(eng::FieldVisitor&) override {}
  void OnEnable() override;
  void OnDestroy() override;
  void PlayerDead();
  void Update() override;
  bool reloading() const { return _left >= 0; }

 private:
  float _left = -1;
};
