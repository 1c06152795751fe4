/*
 * Touching the trigger sets _isTeleport, starts the two-second timer and lets Update pull the
 * player in frame by frame. The pull is only for show: the timer alone leads to the stored
 * progress and the interlude, however near the player has come by then.
 */
#include "worlds/Portal.h"

#include <cmath>

#include "core/Contract.h"
#include "core/EventManager.h"
#include "core/Player.h"
#include "platform/anim/Animator.h"
#include "platform/core/Engine.h"
#include "platform/core/Services.h"
#include "platform/core/Time.h"
#include "platform/physics/Physics.h"
#include "platform/store/Store.h"

void Portal::Fields(eng::FieldVisitor& v) { v(*this, worldNextNameField, portalNameField, portalNameTextField); }

void Portal::Awake() {
  _sceneName = scene()->name();
  // The destination is named only once it has been completed itself.
  const bool known = services().store->Get(keys::PortalJumps(_worldNextName)) == 1;
  if (eng::Text* label = _portalNameText.Get()) label->SetText(known ? _portalName : std::string(unknownName));
}

void Portal::OnTriggerEnter2D(eng::Collider2D& other) {
  eng::GameObject* o = other.gameObject();
  // One teleport per portal: a second touch would start a second timer and send the quest event
  // again.
  if (o->tag != tags::Player || _isTeleport) return;
  _player = o;
  if (auto* player = o->GetComponent<Player>()) player->IsTeleport = true;
  if (auto* animator = o->GetComponent<eng::Animator>()) animator->SetBool(anims::IsTeleport, true);
  // From now on the player neither falls nor collides.
  if (auto* body = o->GetComponent<eng::Rigidbody2D>()) scene()->Destroy(body);
  _isTeleport = true;
  StartCoroutine(ChangeLocationTimer());
  EventManager::Of(*this).SendCheckQuest(quests::ToPortal, 1);
}

void Portal::Update() {
  if (!_isTeleport) return;
  eng::GameObject* player = _player.Get();
  if (!player) return;
  eng::Transform* t = player->transform();
  const eng::Vector3 d = transform()->position() - t->position();
  const float squared = d.x * d.x + d.y * d.y + d.z * d.z;
  // Within 0.1 units (0.01 squared) both the pull and the shrinking stop, which also keeps the
  // division below away from zero.
  if (squared < 0.01f) return;
  const float dt = time().deltaTime();
  // d divided by its length is a unit vector, so the pull runs at 1 unit per second: dt 0.02 moves
  // the player 0.02 units.
  t->SetPosition(t->position() + d * (dt / std::sqrt(squared)));
  // A player facing left has a negative horizontal scale: it drifts in at full size.
  const eng::Vector3 s = t->localScale();
  if (s.x > 0.3f) t->SetLocalScale({s.x - dt, s.y - dt, 0});
}

eng::Routine Portal::ChangeLocationTimer() {
  co_await eng::WaitForSeconds(2);
  ChangeLocation();
}

void Portal::ChangeLocation() {
  eng::Store& store = *services().store;
  // Stored before the load, because PhotoWorld reads both names back from the store.
  store.Set(keys::NextWorldName, _worldNextName);
  store.Set(keys::WorldName, _sceneName);
  store.Set(keys::WorldLeft(_sceneName), 1);
  engine().LoadScene(scenes::PhotoWorld);
}
