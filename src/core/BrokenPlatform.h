#pragma once
/// A breaking platform that falls once StartFalling has been called (by its break animation).
#include "platform/core/Behaviour.h"

class BrokenPlatform final : public eng::Behaviour {
  ENG_COMPONENT(BrokenPlatform)
 public:
  void StartFalling() { _isFalling = true; }
  bool isFalling() const { return _isFalling; }
  static constexpr eng::Operation<&BrokenPlatform::StartFalling> startFallingOp{"StartFalling"};
  void Fields(eng::FieldVisitor& v) override { v(*this, startFallingOp); }
  void Update() override;

 private:
  bool _isFalling = false;
  float _fallingSpeed = 15;
};
