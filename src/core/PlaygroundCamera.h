#pragma once
/// Keeps a boosted character in sight: the view follows it up and back down to the floor.
#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"

class PlaygroundCamera final : public eng::Behaviour {
  ENG_COMPONENT(PlaygroundCamera)
 public:
  eng::Ref<eng::GameObject> target;
  static constexpr eng::Field targetField{"target", &PlaygroundCamera::target};
  void Fields(eng::FieldVisitor& v) override { v(*this, targetField); }
  void LateUpdate() override;
};
