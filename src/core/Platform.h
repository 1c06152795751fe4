#pragma once
/// Makes the character jump: when its foot lands on the platform from above, the platform sets its
/// upward velocity, plays its jump animation, dips under the weight, spawns a dust cloud, applies
/// the effect of its kind (its tag) and reports the landing on the event bus.
#include <string>

#include "platform/anim/Animator.h"
#include "platform/core/Behaviour.h"
#include "platform/physics/Physics.h"

class Platform final : public eng::Behaviour {
  ENG_COMPONENT(Platform)
 public:
  void Fields(eng::FieldVisitor& v) override;
  void Start() override;
  void Update() override;
  void OnCollisionEnter2D(eng::Collision2D& collision) override;

  double basicScore() const { return _basicScore; }
  bool dipping() const { return _animDown || _animUp; }

 private:
  void StartDip();

  bool _isMenu = false;
  float _jumpForce = 10;
  float _jumpBootsForce = 7;
  eng::Ref<eng::GameObject> _dustCloud;
  double _basicScore = 0;
  eng::Vector3 _platformPosition{};
  bool _animDown = false;
  bool _animUp = false;
  float _slow = 0.65f;
  eng::Ref<eng::GameObject> _player;
  eng::Ref<eng::Animator> _playerAnimator;  // the platform's own controller, despite the name
  std::string _achievement;                  // the tag followed by "Jumps", made at the first landing

 public:
  // Scene data, named once; content sets it with eng::Set.
  static constexpr eng::Field isMenuField{"_isMenu", &Platform::_isMenu};
  static constexpr eng::Field jumpForceField{"_jumpForce", &Platform::_jumpForce};
  static constexpr eng::Field jumpBootsForceField{"_jumpBootsForce", &Platform::_jumpBootsForce};
  static constexpr eng::Field dustCloudField{"_dustCloud", &Platform::_dustCloud};
  static constexpr eng::Field basicScoreField{"_basicScore", &Platform::_basicScore};
};
