/*
 * Turns trigger contacts into the player-dead event; touching the kill zone raises it regardless
 * of invincibility.
 */
#include "core/DeadZone.h"

#include "core/Contract.h"
#include "core/EventManager.h"
#include "core/Player.h"
#include "platform/core/Engine.h"
#include "platform/physics/Physics.h"

void DeadZone::OnTriggerEnter2D(eng::Collider2D& other) {
  const std::string& tag = other.gameObject()->tag;
  if (tag == tags::DestroyZonePlayer && _isTutorial) engine().LoadScene(scenes::TutorialWorld);
  if (tag == tags::DestroyZonePlayer) EventManager::Of(*this).SendPlayerDead();
  if (tag == tags::EnemyPoint) {
    auto* player = gameObject()->GetComponent<Player>();
    // With no Player component on this object, the contact counts as deadly.
    if (!player || !player->IsInvincible()) EventManager::Of(*this).SendPlayerDead();
  }
}
