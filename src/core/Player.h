#pragma once
/// The character: steered by tilt, facing its way, shooting on a tap, collecting pick-ups and
/// running their timed effects, clearing them all on death. It never jumps by itself: platforms
/// set its upward velocity when it lands on them.
#include "platform/core/Behaviour.h"
#include "platform/physics/Physics.h"

class Player final : public eng::Behaviour {
  ENG_COMPONENT(Player)
 public:
  /// Protected: enemies and enemy points don't kill it. Written only by Player.
  bool IsInvincible() const { return _isInvincible; }
  /// Jump boots are on: a landing adds the platform's extra force. Written only by Player.
  bool IsJumpBoots() const { return _isJumpBoots; }
  /// Set by a portal; the per-frame work stops for good once it is true.
  bool IsTeleport = false;

  /// Creates one bullet at the spawner.
  void Shoot();
  static constexpr eng::Operation<&Player::Shoot> shootOp{"Shoot"};
  /// Handler of the player-dead event.
  void PlayerDead();

  void Fields(eng::FieldVisitor& v) override;
  void OnEnable() override;
  void OnDestroy() override;
  void Start() override;
  void Update() override;
  void OnTriggerEnter2D(eng::Collider2D& other) override;

  // Run state, readable for tests and the bot.
  bool isJetPack() const { return _isJetPack; }
  bool isShield() const { return _isShield; }
  bool isJumpBoost() const { return _isJumpBoost; }
  float jetPackSpeed() const { return _jetPackSpeed; }
  float accelerationSpeed() const { return _accelerationSpeed; }
  /// The range of the stored tilt sensitivity (the settings slider's); the tilt factor is 30 times it.
  static constexpr float minAccelerationSpeed = 0.05f;
  static constexpr float maxAccelerationSpeed = 1.0f;
  bool lookRight() const { return _lookRight; }
  /// Following the pointer: it stops within this many world units of the pointer's x...
  static constexpr float kPointerDeadZone = 0.2f;
  /// ...and closes the rest at this fraction per second (capped at the full desktop tilt), so it
  /// arrives quickly and does not overshoot.
  static constexpr float kPointerCatchUp = 12.0f;

 private:
  void StartShot();
  void JetPackFlight();
  void Steer();
  /// The tilt to steer by this frame: the input's, or toward the pointer while it steers.
  float SteeringTilt() const;
  void StartJetPack(eng::GameObject* pickup, bool big);
  void StartJumpBoots(eng::GameObject* pickup);
  void StartShield(eng::GameObject* pickup);
  eng::Routine JetPackTimer(float timer, eng::Ref<eng::GameObject> jetPack, float maxSpeed);
  eng::Routine JumpBootsTimer(float timer);
  eng::Routine ShieldTimer(float timer);
  static void SetActive(const eng::Ref<eng::GameObject>& object, bool active);

  bool _isInvincible = false;
  bool _isJumpBoots = false;
  eng::Ref<eng::GameObject> _bullet;
  eng::Ref<eng::GameObject> _bulletSpawner;
  eng::Ref<eng::GameObject> _jetPack;
  eng::Ref<eng::GameObject> _jetPackMini;
  eng::Ref<eng::GameObject> _shield;
  eng::Ref<eng::GameObject> _lifeShield;
  eng::Ref<eng::GameObject> _leftJumpBoots;
  eng::Ref<eng::GameObject> _rightJumpBoots;
  bool _lookRight = true;
  bool _mainMenu = false;
  bool _isTutorial = false;
  eng::Ref<eng::Rigidbody2D> _rb;
  bool _isShooting = false;
  float _accelerationSpeed = 25;
  bool _isJetPack = false;
  bool _isJumpBoost = false;
  bool _isShield = false;
  float _jetPackSpeed = 4;
  float _jetPackTimer = 5;
  float _jetPackMiniTimer = 2;
  float _jumpBootsTimer = 15;
  float _shieldTimer = 10;
  float _jetPackMaxSpeed = 7;
  float _jetPackMiniMaxSpeed = 4;
  eng::Ref<eng::GameObject> _crystal;

 public:
  // Scene data, named once; content sets it with eng::Set.
  static constexpr eng::Field bulletField{"_bullet", &Player::_bullet};
  static constexpr eng::Field bulletSpawnerField{"_bulletSpawner", &Player::_bulletSpawner};
  static constexpr eng::Field jetPackField{"_jetPack", &Player::_jetPack};
  static constexpr eng::Field jetPackMiniField{"_jetPackMini", &Player::_jetPackMini};
  static constexpr eng::Field shieldField{"_shield", &Player::_shield};
  static constexpr eng::Field lifeShieldField{"_lifeShield", &Player::_lifeShield};
  static constexpr eng::Field leftJumpBootsField{"_leftJumpBoots", &Player::_leftJumpBoots};
  static constexpr eng::Field rightJumpBootsField{"_rightJumpBoots", &Player::_rightJumpBoots};
  static constexpr eng::Field lookRightField{"_lookRight", &Player::_lookRight};
  static constexpr eng::Field mainMenuField{"_mainMenu", &Player::_mainMenu};
  static constexpr eng::Field isTutorialField{"_isTutorial", &Player::_isTutorial};
  static constexpr eng::Field isTeleportField{"IsTeleport", &Player::IsTeleport};
};
