#pragma once
/// Small signs that something good happened: a sparkle where the character takes a pick-up, and a
/// pop of the score when points land. They only listen to the event bus and draw; nothing of the
/// run's rules is here.
#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"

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

/// On the score label: it swells a little and settles back in a fifth of a second whenever
/// multiplied points (a landing, a pick-up, a shot enemy) land; the camera's climbing points don't.
class ScorePop final : public eng::Behaviour {
  ENG_COMPONENT(ScorePop)
 public:
  static constexpr float kSeconds = 0.2f;
  static constexpr float kSwell = 0.25f;
  void ScoreChange(double score, bool isMultiplier);
  void Fields(eng::FieldVisitor&) override {}
  void OnEnable() override;
  void OnDestroy() override;
  void Start() override;
  void Update() override;

 private:
  eng::Vector3 _scale{1, 1, 1};
  eng::Vector3 _place{};
  float _left = 0;
};
