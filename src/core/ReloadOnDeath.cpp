/*
 * Counts down after a death in unscaled time, so a stopped game clock cannot hold the reload back.
 */
#include "core/ReloadOnDeath.h"

#include "core/EventManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"

void ReloadOnDeath::OnEnable() { EventManager::Of(*this).OnPlayerDead.Subscribe<&ReloadOnDeath::PlayerDead>(this); }

void ReloadOnDeath::OnDestroy() { EventManager::Of(*this).OnPlayerDead.Unsubscribe<&ReloadOnDeath::PlayerDead>(this); }

void ReloadOnDeath::PlayerDead() {
  // Negative _left means idle; a further death during the countdown does not restart it.
  if (gameObject() && _left < 0) _left = kSeconds;
}

void ReloadOnDeath::Update() {
  if (_left < 0) return;
  _left -= time().unscaledDeltaTime();
  if (_left <= 0) scene()->engine().LoadScene(scene()->name());
}
