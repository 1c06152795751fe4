/*
 * Decides by two tags, the visitor's and the target's, what a trigger contact means. The clean-up
 * zone removes targets that are not enemies, an enemy kills a vulnerable player, and a bullet and
 * an enemy destroy each other.
 */
#include "core/DestroyZone.h"

#include "core/Contract.h"
#include "core/DestroyEnemy.h"
#include "core/EventManager.h"
#include "core/Player.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/physics/Physics.h"

void DestroyZone::OnTriggerEnter2D(eng::Collider2D& other) {
  eng::GameObject* o = other.gameObject();
  eng::GameObject* target = _target.Get();
  ENG_CHECK(target, "run", gameObject()->name, "DestroyZone has no _target");
  if (o->tag == tags::DestroyZone) {
    if (target->tag == tags::Enemy) return;  // enemies go through DestroyEnemy
    // Raised before the target goes: while the generator handles it, the target still counts.
    if (target->tag != tags::BrokenPlatform && !_isTutorial) EventManager::Of(*this).SendDestroyPlatform();
    // Broken platforms and tutorial targets go too, but without the event, so no replacement is
    // requested.
    scene()->Destroy(target);
  }
  if (o->tag == tags::Player && target->tag == tags::Enemy) {
    auto* player = o->GetComponent<Player>();
    // Unlike in DeadZone, a missing Player component means no death here.
    if (player && !player->IsInvincible()) {
      o->SetActive(false);
      EventManager::Of(*this).SendPlayerDead();
    }
  }
  if (o->tag == tags::Bullet && target->tag == tags::Enemy) {
    scene()->Destroy(target);
    scene()->Destroy(o);
    EventManager::Of(*this).SendScoreChange(1000, true);
    EventManager::Of(*this).SendCheckQuest(quests::FlyNearBoss, 1);
    EventManager::Of(*this).SendPlaySound(tags::Enemy);
  }
}
