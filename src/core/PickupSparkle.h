#pragma once
/// A small sign that something good happened; it only listens to the event bus and draws, nothing
/// of the run's rules is here.
#include <string_view>

#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"

/// On the character's side: a short burst of sparks from the character on every pick-up (the
/// "Pick" sound every pick-up raises), copied from a burst template.
class PickupSparkle final : public eng::Behaviour {
  ENG_COMPONENT(PickupSparkle)
 public:
  void PlaySound(std::string_view name);
  void Fields(eng::FieldVisitor& v) override;
  void OnEnable() override;
  void OnDestroy() override;

 private:
  eng::Ref<eng::GameObject> _target;
  eng::Ref<eng::GameObject> _sparkle;

 public:
  static constexpr eng::Field targetField{"_target", &PickupSparkle::_target};
  static constexpr eng::Field sparkleField{"_sparkle", &PickupSparkle::_sparkle};
};
