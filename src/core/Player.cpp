/*
 * Runs the character each frame: a tap fires a bullet, a jet pack lifts, and tilt or pointer sets
 * the sideways speed. Touching a pick-up starts its effect, and a timed effect runs as a chain of
 * short coroutines, each waiting 0.1 seconds and starting the next until the time is used up. Jet
 * pack and shield share the invincible flag, so their ends depend on each other. Start must fetch
 * the body before steering can move it, and death hides the visuals and resets the effect flags.
 */
#include "core/Player.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "core/Contract.h"
#include "core/EventManager.h"
#include "core/StoredFloat.h"
#include "platform/core/Camera.h"
#include "platform/core/InputState.h"
#include "platform/core/Services.h"
#include "platform/core/Time.h"
#include "platform/store/Store.h"

void Player::Fields(eng::FieldVisitor& v) {
  v(*this, bulletField, bulletSpawnerField, jetPackField, jetPackMiniField, shieldField, lifeShieldField,
    leftJumpBootsField, rightJumpBootsField, lookRightField, mainMenuField, isTutorialField, isTeleportField, shootOp);
}

void Player::OnEnable() { EventManager::Of(*this).OnPlayerDead.Subscribe<&Player::PlayerDead>(this); }

void Player::OnDestroy() { EventManager::Of(*this).OnPlayerDead.Unsubscribe<&Player::PlayerDead>(this); }

void Player::Start() {
  // A stored sensitivity that is no usable float keeps the default, and one out of range is held to
  // the slider's: either would otherwise reach the body's velocity.
  if (const std::optional<float> stored = StoredFloat(*services().store, keys::AccelerationSpeed))
    _accelerationSpeed = std::clamp(*stored, minAccelerationSpeed, maxAccelerationSpeed) * 30;
  _rb = gameObject()->GetComponent<eng::Rigidbody2D>();
}

void Player::Update() {
  if (IsTeleport) return;
  if (input().tapBegan() && !_isShooting && !_isJetPack && !_isTutorial) StartShot();
  // Flight sets the vertical speed and steering the horizontal one, each keeping the other's axis,
  // so both can run in one frame.
  if (_isJetPack) JetPackFlight();
  Steer();
}

void Player::StartShot() {
  // A time scale below 0.5 means the game is paused (the slow platform's 0.65 still shoots).
  if (_mainMenu || time().timeScale() < 0.5f) return;
  _isShooting = true;
  Shoot();
}

void Player::Shoot() {
  if (_bullet && _bulletSpawner) scene()->Instantiate(*_bullet, _bulletSpawner->transform()->position());
  // Cleared even when no bullet could be made; otherwise Update would ignore later taps.
  _isShooting = false;
}

void Player::JetPackFlight() {
  // The fixed 10 overrides gravity every frame, and the translation below comes on top: at a pack
  // speed of 4 the climb is about 14 units per second.
  if (eng::Rigidbody2D* rb = _rb.Get()) rb->SetVelocity({rb->velocity().x, 10});
  transform()->Translate({0, _jetPackSpeed * time().deltaTime(), 0});
}

void Player::Steer() {
  if (_mainMenu) return;
  float tilt = SteeringTilt();
  if (eng::Rigidbody2D* rb = _rb.Get()) rb->SetVelocity({tilt * _accelerationSpeed, rb->velocity().y});
  // Between -0.05 and 0.05 the facing is kept, so a slight wobble around zero does not flip the
  // character back and forth. Turning mirrors it by negating the x scale.
  if ((tilt > 0.05f && !_lookRight) || (tilt < -0.05f && _lookRight)) {
    eng::Vector3 s = transform()->localScale();
    transform()->SetLocalScale({-s.x, s.y, 0});
    _lookRight = !_lookRight;
  }
}

float Player::SteeringTilt() const {
  std::optional<float> pointer = input().pointerTarget();
  if (!pointer) return input().tilt();
  const eng::Camera* camera = eng::Camera::main(scene());
  // The factor is a divisor below, so zero must not get past here.
  if (!camera || _accelerationSpeed <= 0) return 0;
  float dx = camera->ViewportToWorldPoint({*pointer, 0.5f, 0}).x - transform()->position().x;
  // Beyond the dead zone, a gap of 1 unit at factor 25 gives a tilt of 12 / 25 = 0.48, which Steer
  // multiplies back to 12 units per second, unless the cap is lower.
  if (std::fabs(dx) <= kPointerDeadZone) return 0;
  // The speed that closes kPointerCatchUp of the gap per second, as a tilt.
  return std::clamp(dx * kPointerCatchUp / _accelerationSpeed, -eng::Input::kDesktopFullTilt,
                    eng::Input::kDesktopFullTilt);
}

void Player::OnTriggerEnter2D(eng::Collider2D& other) {
  eng::GameObject* o = other.gameObject();
  const std::string& tag = o->tag;
  // A pack touched while another is running stays in place and gives nothing; boots and shield
  // follow the same rule with their own flags.
  if (tag == tags::JetPack && !_isJetPack) {
    StartJetPack(o, true);
    EventManager::Of(*this).SendPlaySound(sounds::Pick);
    EventManager::Of(*this).SendCheckQuest(quests::TakeJets, 1);
  }
  if (tag == tags::JetPackMini && !_isJetPack) {
    StartJetPack(o, false);
    EventManager::Of(*this).SendPlaySound(sounds::Pick);
    EventManager::Of(*this).SendCheckQuest(quests::TakeJets, 1);
  }
  if (tag == tags::JumpBoots && !_isJumpBoost) {
    StartJumpBoots(o);
    EventManager::Of(*this).SendPlaySound(sounds::Pick);
    EventManager::Of(*this).SendCheckQuest(quests::TakeBoots, 1);
  }
  if (tag == tags::Shield && !_isShield) {
    StartShield(o);
    EventManager::Of(*this).SendPlaySound(sounds::Pick);
    EventManager::Of(*this).SendCheckQuest(quests::TakeShields, 1);
  }
  // A destroyed crystal stays until the end of the frame: a second report of it in the same frame
  // finds _crystal naming it and counts nothing.
  if (tag == tags::Crystal && _crystal.Get() != o) {
    _crystal = o;
    scene()->Destroy(o);
    EventManager::Of(*this).SendAddCrystal(1);
    EventManager::Of(*this).SendPlaySound(sounds::Pick);
  }
  // Unlike the timed effects, this one has no flag or timer here: it is shown and stored as 1, and
  // taking another repeats the reward.
  if (tag == tags::LifeShield) {
    scene()->Destroy(o);
    SetActive(_lifeShield, true);
    services().store->Set(keys::LifeShield, 1);
    EventManager::Of(*this).SendPlaySound(sounds::Pick);
    EventManager::Of(*this).SendCheckQuest(quests::TakeShields, 1);
    EventManager::Of(*this).SendScoreChange(150, true);
    EventManager::Of(*this).SendAchievement(achievements::ShieldsTaken, 1);
  }
}

void Player::StartJetPack(eng::GameObject* pickup, bool big) {
  scene()->Destroy(pickup);
  const eng::Ref<eng::GameObject>& visual = big ? _jetPack : _jetPackMini;
  SetActive(visual, true);
  if (!_isJetPack) {
    _isInvincible = true;
    _isJetPack = true;
    // The visual and the speed limit travel with the timer, so its end hides the same pack that
    // was started.
    StartCoroutine(JetPackTimer(big ? _jetPackTimer : _jetPackMiniTimer, visual,
                                big ? _jetPackMaxSpeed : _jetPackMiniMaxSpeed));
  }
  EventManager::Of(*this).SendScoreChange(big ? 500 : 250, true);
  EventManager::Of(*this).SendAchievement(achievements::JetPacksTaken, 1);
  EventManager::Of(*this).SendPlaySound(sounds::Jet);
}

void Player::StartJumpBoots(eng::GameObject* pickup) {
  EventManager::Of(*this).SendAchievement(achievements::JumpBoostTaken, 1);
  scene()->Destroy(pickup);
  SetActive(_leftJumpBoots, true);
  SetActive(_rightJumpBoots, true);
  if (!_isJumpBoost) {
    // Both flags rise and fall together: this one bars a second pair, the other makes landings
    // stronger.
    _isJumpBoost = true;
    _isJumpBoots = true;
    StartCoroutine(JumpBootsTimer(_jumpBootsTimer));
  }
  EventManager::Of(*this).SendScoreChange(300, true);
  EventManager::Of(*this).SendAchievement(achievements::JumpBoostTaken, 1);
}

void Player::StartShield(eng::GameObject* pickup) {
  scene()->Destroy(pickup);
  SetActive(_shield, true);
  if (!_isShield) {
    _isInvincible = true;
    _isShield = true;
    StartCoroutine(ShieldTimer(_shieldTimer));
  }
  EventManager::Of(*this).SendScoreChange(150, true);
  EventManager::Of(*this).SendAchievement(achievements::ShieldsTaken, 1);
}

eng::Routine Player::JetPackTimer(float timer, eng::Ref<eng::GameObject> jetPack, float maxSpeed) {
  co_await eng::WaitForSeconds(0.1f);
  // The count drops by a fixed 0.1 however long the wait really took, so 5 seconds are about 50
  // rounds.
  timer -= 0.1f;
  // With the defaults, the big pack goes from 4 to its limit of 7 in six rounds, while the mini's
  // limit of 4 adds nothing.
  if (_jetPackSpeed < maxSpeed) _jetPackSpeed += 0.5f;
  if (timer > 0) {
    StartCoroutine(JetPackTimer(timer, jetPack, maxSpeed));
    co_return;
  }
  // A 10 second shield taken during a 5 second pack outlasts it, so protection must stay until the
  // shield's own timer ends.
  if (!_isShield) _isInvincible = false;
  _isJetPack = false;
  SetActive(jetPack, false);
}

eng::Routine Player::JumpBootsTimer(float timer) {
  co_await eng::WaitForSeconds(0.1f);
  timer -= 0.1f;
  if (timer > 0) {
    // The next round is a new coroutine carrying the reduced time; this one ends without touching
    // the flags.
    StartCoroutine(JumpBootsTimer(timer));
    co_return;
  }
  _isJumpBoots = false;
  _isJumpBoost = false;
  SetActive(_leftJumpBoots, false);
  SetActive(_rightJumpBoots, false);
}

eng::Routine Player::ShieldTimer(float timer) {
  co_await eng::WaitForSeconds(0.1f);
  timer -= 0.1f;
  if (timer > 0) {
    StartCoroutine(ShieldTimer(timer));
    co_return;
  }
  if (!_isJetPack) _isInvincible = false;
  _isShield = false;
  SetActive(_shield, false);
}

void Player::PlayerDead() {
  if (!gameObject()) return;
  for (auto* visual : {&_shield, &_jetPack, &_jetPackMini, &_leftJumpBoots, &_rightJumpBoots, &_lifeShield})
    SetActive(*visual, false);
  // Deactivating the character stops its running timers for good.
  gameObject()->SetActive(false);
  // The stopped timers can no longer clear these flags, so it has to happen here.
  _isShield = false;
  _isJetPack = false;
  _isJumpBoost = false;
  // Set rather than cleared: whoever asks IsInvincible after death finds the character protected.
  _isInvincible = true;
  _isJumpBoots = false;
}

void Player::SetActive(const eng::Ref<eng::GameObject>& object, bool active) {
  // An empty reference is skipped, so an effect still runs when its visual is not assigned.
  if (eng::GameObject* o = object.Get()) o->SetActive(active);
}
