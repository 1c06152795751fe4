#pragma once
/// Keeps a label of the portal's canvas over the portal, wherever the view has gone.
#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"

class ScreenFollow final : public eng::Behaviour {
  ENG_COMPONENT(ScreenFollow)
 public:
  eng::Ref<eng::Transform> target;
  eng::Vector3 offset{};
  static constexpr eng::Field targetField{"target", &ScreenFollow::target};
  static constexpr eng::Field offsetField{"offset", &ScreenFollow::offset};
  void Fields(eng::FieldVisitor& v) override { v(*this, targetField, offsetField); }
  void Start() override { LateUpdate(); }
  void LateUpdate() override;
};
