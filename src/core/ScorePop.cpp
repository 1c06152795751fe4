#include "core/ScorePop.h"

#include <algorithm>

#include "core/EventManager.h"
#include "platform/core/Time.h"
#include "platform/render/Text.h"

void ScorePop::OnEnable() { EventManager::Of(*this).OnScoreChange.Subscribe<&ScorePop::ScoreChange>(this); }

void ScorePop::OnDestroy() { EventManager::Of(*this).OnScoreChange.Unsubscribe<&ScorePop::ScoreChange>(this); }

void ScorePop::Start() { _scale = transform()->localScale(); }

void ScorePop::ScoreChange(double, bool isMultiplier) {
  if (!gameObject() || !isMultiplier) return;
  if (_left <= 0) _place = transform()->localPosition();
  _left = kSeconds;
}

void ScorePop::Update() {
  if (_left <= 0) return;
  _left = std::max(0.0f, _left - time().unscaledDeltaTime());
  float k = 1 + kSwell * (_left / kSeconds);
  transform()->SetLocalScale({_scale.x * k, _scale.y * k, _scale.z});
  // A label scales about its box's middle: keep the side its text is aligned to where it was,
  // so the number swells in place instead of sliding.
  float side = 0;
  if (const auto* text = gameObject()->GetComponent<eng::Text>()) {
    using A = eng::TextAnchor;
    A a = text->alignment;
    if (a == A::UpperLeft || a == A::MiddleLeft || a == A::LowerLeft) side = 1;
    if (a == A::UpperRight || a == A::MiddleRight || a == A::LowerRight) side = -1;
    transform()->SetLocalPosition({_place.x + side * (k - 1) * text->size.x * 0.5f, _place.y, _place.z});
  }
}
