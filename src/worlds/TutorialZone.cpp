/*
 * Turns a touched marker into the event Tutorial subscribes to, so neither class holds the other;
 * other tags are ignored.
 */
#include "worlds/TutorialZone.h"

#include "core/Contract.h"
#include "core/EventManager.h"
#include "platform/physics/Physics.h"

void TutorialZone::OnTriggerEnter2D(eng::Collider2D& other) {
  eng::GameObject* marker = other.gameObject();
  if (marker->tag != tags::TutorialZone) return;
  EventManager::Of(*this).SendChangeTutorial();
  scene()->Destroy(marker);
}
