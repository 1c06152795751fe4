#pragma once
/// One of two invisible points at the screen's edges that wrap the character to the other side.
#include "platform/Behaviour.h"

class SidePoint final : public eng::Behaviour {
  ENG_COMPONENT(SidePoint)
 public:
  void Fields(eng::FieldVisitor& v) override {
    v("_oppositePoint", _oppositePoint);
    v("_targer", _targer);
    v("_leftSide", _leftSide);
  }
  void Start() override;
  void Update() override;
  void MoveToOppositePoint();

 private:
  eng::Ref<eng::GameObject> _oppositePoint;
  eng::Ref<eng::GameObject> _targer;
  bool _leftSide = false;
};
