#pragma once
/// On the main camera: rises with its target, never lowering, and pays a few points for every
/// frame in which the view climbs to a new height.
#include "platform/core/Behaviour.h"

class CameraFollow final : public eng::Behaviour {
  ENG_COMPONENT(CameraFollow)
 public:
  void Fields(eng::FieldVisitor& v) override {
    v(*this, targetField, offsetYField, minScoreIncreaseField, maxScoreIncreaseField);
  }
  void LateUpdate() override;
  float lastPosY() const { return _lastPosY; }

 private:
  eng::Ref<eng::GameObject> _target;
  float _offsetY = 1.5f;
  int _minScoreIncrease = 1;
  int _maxScoreIncrease = 5;
  float _lastPosY = 0;

 public:
  // Scene data, named once; content sets it with eng::Set.
  static constexpr eng::Field targetField{"_target", &CameraFollow::_target};
  static constexpr eng::Field offsetYField{"_offsetY", &CameraFollow::_offsetY};
  static constexpr eng::Field minScoreIncreaseField{"_minScoreIncrease", &CameraFollow::_minScoreIncrease};
  static constexpr eng::Field maxScoreIncreaseField{"_maxScoreIncrease", &CameraFollow::_maxScoreIncrease};
};
