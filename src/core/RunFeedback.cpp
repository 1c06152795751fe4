/*
 * Two event listeners: one copies a spark template at the target, the other drives a countdown
 * that scales its own label. Both stay subscribed from enable until destruction, so their handlers
 * check gameObject() first.
 */
#include "core/RunFeedback.h"

#include <algorithm>

#include "core/EventManager.h"
#include "platform/Time.h"

void PickupSparkle::Fields(eng::FieldVisitor& v) { v(*this, targetField, sparkleField); }

void PickupSparkle::OnEnable() { EventManager::OnPlaySound.Subscribe<&PickupSparkle::PlaySound>(this); }

void PickupSparkle::OnDestroy() { EventManager::OnPlaySound.Unsubscribe<&PickupSparkle::PlaySound>(this); }

void PickupSparkle::PlaySound(std::string_view name) {
  if (!gameObject() || name != "Pick") return;
  eng::GameObject* target = _target.Get();
  eng::GameObject* sparkle = _sparkle.Get();
  if (target && sparkle) scene()->Instantiate(*sparkle, target->transform()->position());
}

void ScorePop::OnEnable() { EventManager::OnScoreChange.Subscribe<&ScorePop::ScoreChange>(this); }

void ScorePop::OnDestroy() { EventManager::OnScoreChange.Unsubscribe<&ScorePop::ScoreChange>(this); }

// The resting scale is read once and every swell is computed from it, so repeated pops never add
// up.
void ScorePop::Start() { _scale = transform()->localScale(); }

void ScorePop::ScoreChange(double, bool isMultiplier) {
  if (gameObject() && isMultiplier) _left = kSeconds;
}

void ScorePop::Update() {
  if (_left <= 0) return;
  _left = std::max(0.0f, _left - eng::Time::unscaledDeltaTime());
  // Halfway, with 0.1 s left, k is 1.125; the clamp to 0 above makes the last step exactly 1.
  float k = 1 + kSwell * (_left / kSeconds);
  transform()->SetLocalScale({_scale.x * k, _scale.y * k, _scale.z});
}
