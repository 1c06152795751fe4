#pragma once
/// Removes its own object when called (by an animation or a control).
#include "platform/core/Behaviour.h"

class DestroyObject final : public eng::Behaviour {
  ENG_COMPONENT(DestroyObject)
 public:
  void F();
  static constexpr eng::Operation<&DestroyObject::F> fOp{"F"};
  void Fields(eng::FieldVisitor& v) override { v(*this, fOp); }
};
