#pragma once
/// A breaking platform that falls once StartFalling has been called (by its break animation).
#include "platform/Behaviour.h"

class BrokenPlatform final : public eng::Behaviour {
  ENG_COMPONENT(BrokenPlatform)
 public:
  void StartFalling() { _isFalling = true; }
  bool isFalling() const { return _isFalling; }
  void Fields(eng::FieldVisitor& v) override { v.Op<&BrokenPlatform::StartFalling>("StartFalling"); }
  void Update() override;

 private:
  bool _isFalling = false;
  float _fallingSpeed = 15;
};
