#pragma once
/// One of two invisible points at the screen's edges that wrap the character to the other side.
#include "platform/core/Behaviour.h"

class SidePoint final : public eng::Behaviour {
  ENG_COMPONENT(SidePoint)
 public:
  void Fields(eng::FieldVisitor& v) override { v(*this, oppositePointField, targerField, leftSideField); }
  void Start() override;
  void Update() override;
  void MoveToOppositePoint();

 private:
  eng::Ref<eng::GameObject> _oppositePoint;
  eng::Ref<eng::GameObject> _targer;
  bool _leftSide = false;

 public:
  // Scene data, named once; content sets it with eng::Set.
  static constexpr eng::Field oppositePointField{"_oppositePoint", &SidePoint::_oppositePoint};
  static constexpr eng::Field targerField{"_targer", &SidePoint::_targer};
  static constexpr eng::Field leftSideField{"_leftSide", &SidePoint::_leftSide};
};
