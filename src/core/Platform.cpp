/*
 * Turns a foot landing into a jump, then applies the effects of the platform's tag, then reports
 * score, quest and sound. The collision handler does this in one pass and, unless the tag is the
 * broken platform's, starts a dip that Update plays out over the following frames. The landing
 * replaces the player's vertical speed instead of adding to it, so the height of the fall does not
 * change the jump.
 */
#include "core/Platform.h"

#include <string>

#include "core/Contract.h"
#include "core/EventManager.h"
#include "core/JumpPoint.h"
#include "core/Player.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"

void Platform::Fields(eng::FieldVisitor& v) {
  v(*this, isMenuField, jumpForceField, jumpBootsForceField, dustCloudField, basicScoreField);
}

void Platform::Start() {
  _playerAnimator = gameObject()->GetComponent<eng::Animator>();
}

void Platform::OnCollisionEnter2D(eng::Collision2D& collision) {
  eng::GameObject* foot = collision.collider ? collision.collider->gameObject() : nullptr;
  // Relative y above zero means the foot is not coming down on the platform; exactly zero still
  // counts as a landing.
  if (collision.relativeVelocity.y > 0 || !foot || foot->tag != tags::JumpPoint) return;
  auto* jumpPoint = foot->GetComponent<JumpPoint>();
  _player = jumpPoint ? jumpPoint->Player.Get() : nullptr;
  eng::GameObject* player = _player.Get();
  const std::string& tag = gameObject()->tag;

  eng::Rigidbody2D* body = player ? player->GetComponent<eng::Rigidbody2D>() : nullptr;
  if (body) {
    float vx = body->velocity().x;
    float force = _jumpForce;
    auto* p = player->GetComponent<Player>();
    if (p && p->IsJumpBoots()) {
      // With the default forces, boots give 10 + 7 = 17.
      force += _jumpBootsForce;
      EventManager::Of(*this).SendPlaySound(sounds::Boots);
    }
    body->SetVelocity({vx, force});
    if (auto* anim = player->GetComponent<eng::Animator>()) anim->Play(anims::PlayerJump, 0);
    if (eng::Animator* own = _playerAnimator.Get()) {
      if (tag == tags::SlimePlatform) own->SetBool(anims::IsSlimeJump, true);
      if (tag == tags::BrokenPlatform) own->SetBool(anims::IsBroken, true);
    }
    if (tag != tags::BrokenPlatform) StartDip();
    if (tag == tags::SlowPlatform) time().SetTimeScale(_slow);
    // Speed returns by 0.05 per landing on other kinds: from 0.65, about seven landings bring it
    // back to 1.
    if (tag != tags::SlowPlatform && time().timeScale() < 1) time().SetTimeScale(time().timeScale() + 0.05f);
    if (tag == tags::GlassPlatform) gameObject()->SetActive(false);
    if (_achievement.empty()) _achievement = tag + std::string(tags::JumpsSuffix);
    EventManager::Of(*this).SendAchievement(_achievement, 1);
  }
  if (_basicScore > 0) {
    EventManager::Of(*this).SendScoreChange(_basicScore, true);
    // Zeroed so that the platform pays its score once.
    _basicScore = 0;
  }
  if (tag != tags::TransparentPlatform && !_isMenu && _dustCloud && player) {
    eng::Vector3 p = player->transform()->position();
    scene()->Instantiate(*_dustCloud, {p.x, p.y - 0.45f, p.z});
  }
  EventManager::Of(*this).SendCheckQuest(tag, 1);
  EventManager::Of(*this).SendPlaySound(tag);
  // Kept last, because tag refers into this object and the reports above still read it.
  if (tag == tags::Enemy) scene()->Destroy(gameObject());
}

void Platform::StartDip() {
  _platformPosition = transform()->position();
  _animDown = true;
}

void Platform::Update() {
  // One 0.005 step per frame: about ten frames down and ten back up at 60 frames per second.
  if (_animDown && !_isMenu) {
    float y = transform()->position().y;
    if (y > _platformPosition.y - 0.05f) {
      transform()->SetPosition({_platformPosition.x, y - 0.005f, _platformPosition.z});
    } else {
      _animDown = false;
      _animUp = true;
    }
  }
  if (_animUp) {
    float y = transform()->position().y;
    if (y < _platformPosition.y)
      transform()->SetPosition({_platformPosition.x, y + 0.005f, _platformPosition.z});
    else
      _animUp = false;
  }
}
