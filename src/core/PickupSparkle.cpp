/*
 * Copies the spark template to the target's position when the event bus reports the pick-up sound.
 */
#include "core/PickupSparkle.h"

#include "core/Contract.h"
#include "core/EventManager.h"
#include "platform/core/Scene.h"

void PickupSparkle::Fields(eng::FieldVisitor& v) { v(*this, targetField, sparkleField); }

void PickupSparkle::OnEnable() { EventManager::Of(*this).OnPlaySound.Subscribe<&PickupSparkle::PlaySound>(this); }

void PickupSparkle::OnDestroy() { EventManager::Of(*this).OnPlaySound.Unsubscribe<&PickupSparkle::PlaySound>(this); }

void PickupSparkle::PlaySound(std::string_view name) {
  // Other sound names arrive here too and are dropped.
  if (!gameObject() || name != sounds::Pick) return;
  eng::GameObject* target = _target.Get();
  eng::GameObject* sparkle = _sparkle.Get();
  // With either reference empty, nothing is drawn.
  if (target && sparkle) scene()->Instantiate(*sparkle, target->transform()->position());
}
