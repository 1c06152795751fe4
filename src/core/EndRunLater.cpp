/*
 * Adds up frame time until it reaches seconds; _done then blocks repeats.
 */
#include "core/EndRunLater.h"

#include "core/EventManager.h"
#include "platform/core/Time.h"

void EndRunLater::Update() {
  if (_done || (_elapsed += time().deltaTime()) < seconds) return;
  _done = true;
  EventManager::Of(*this).SendPlayerDead();
}
