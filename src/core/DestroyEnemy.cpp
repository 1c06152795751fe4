/*
 * Reports one FlyNearBoss quest step, then destroys its own object on touching a
 * DestroyZone-tagged collider.
 */
#include "core/DestroyEnemy.h"

#include "core/Contract.h"
#include "core/EventManager.h"
#include "platform/core/Scene.h"
#include "platform/physics/Physics.h"

void DestroyEnemy::OnTriggerEnter2D(eng::Collider2D& other) {
  if (other.gameObject()->tag != tags::DestroyZone) return;
  EventManager::Of(*this).SendCheckQuest(quests::FlyNearBoss, 1);
  scene()->Destroy(gameObject());
}
