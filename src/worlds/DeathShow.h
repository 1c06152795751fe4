#pragma once
/// The moment a run ends, told on real time while the game stands still: a character that fell
/// has already dropped out of the view below; one that met an enemy flashes, spins and then falls
/// out of it. Only then does the end-of-run panel slide up into place, about 0.55 s after a fall
/// and 0.8 s after a hit; a run that beat the world's best gets the "New best!" ribbon and a burst
/// of sparks as the panel settles. The death itself, its sounds, stored scores and the panel's
/// contents are the other behaviours' as before: this only presents them.
#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"

namespace eng {
class Anchored;
class Image;
class ParticleBurst;
}  // namespace eng

class DeathShow final : public eng::Behaviour {
  ENG_COMPONENT(DeathShow)
 public:
  /// Seconds of the hit reaction (flash, spin and squash) before the fall.
  static constexpr float kHitSeconds = 0.25f;
  /// When the panel starts to come in after a hit, and after a fall.
  static constexpr float kPanelAfterHit = 0.5f;
  static constexpr float kPanelAfterFall = 0.25f;
  /// How long the panel takes to slide into place.
  static constexpr float kPanelSlide = 0.3f;

  void PlayerDead();
  void ShowScore(double score);

  void Fields(eng::FieldVisitor& v) override;
  void OnEnable() override;
  void OnDestroy() override;
  void Start() override;
  void LateUpdate() override;

  // Readable for tests.
  bool showing() const { return _showing; }
  bool hit() const { return _hit; }
  bool newBest() const { return _newBest; }
  eng::GameObject* fallingCharacter() const { return _ghost.Get(); }

 private:
  void Finish();

  eng::Ref<eng::GameObject> _player;
  eng::Ref<eng::GameObject> _camera;
  eng::Ref<eng::GameObject> _panel;
  eng::Ref<eng::Anchored> _card;
  eng::Ref<eng::Image> _shade;
  eng::Ref<eng::GameObject> _newBestRibbon;
  eng::Ref<eng::ParticleBurst> _burst;

  double _bestAtStart = 0;
  eng::Vector2 _cardOffset{};
  float _shadeAlpha = 1;
  bool _showing = false;
  bool _hit = false;
  bool _newBest = false;
  bool _settled = false;
  float _t = 0;
  eng::Ref<eng::GameObject> _ghost;
  eng::Vector2 _ghostVelocity{};
  eng::Vector3 _ghostScale{1, 1, 1};

 public:
  static constexpr eng::Field playerField{"_player", &DeathShow::_player};
  static constexpr eng::Field cameraField{"_camera", &DeathShow::_camera};
  static constexpr eng::Field panelField{"_panel", &DeathShow::_panel};
  static constexpr eng::Field cardField{"_card", &DeathShow::_card};
  static constexpr eng::Field shadeField{"_shade", &DeathShow::_shade};
  static constexpr eng::Field newBestRibbonField{"_newBestRibbon", &DeathShow::_newBestRibbon};
  static constexpr eng::Field burstField{"_burst", &DeathShow::_burst};
};
