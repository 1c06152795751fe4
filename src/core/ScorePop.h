#pragma once
/// A small sign that something good happened; it only listens to the event bus and draws, nothing
/// of the run's rules is here.
#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"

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
