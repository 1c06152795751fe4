#pragma once
/// The continuation after death. On every death it shows on the end-of-run panel's continue button
/// how the continuation is paid for (a stored life shield, or an advertisement) and enables the
/// button at once for a life shield. When a continuation is granted (the rewarded-respawn event) it
/// puts the character back at the camera with a small jet pack boost, hides the panel and lets game
/// time run again.
#include <memory>

#include "platform/core/Behaviour.h"
#include "platform/render/Button.h"
#include "platform/render/Image.h"
#include "platform/render/Sprite.h"

class Respawn final : public eng::Behaviour {
  ENG_COMPONENT(Respawn)
 public:
  void Fields(eng::FieldVisitor& v) override;
  void Awake() override;
  void OnEnable() override;
  void OnDestroy() override;

  /// Handler of the player-dead event: the offer's icon, and the button for a life shield.
  void ShowIcon();
  /// Handler of the rewarded-respawn event: the character back in the run.
  void RespawnPlayer();

 private:
  eng::Ref<eng::Transform> _camera;
  eng::Ref<eng::Transform> _player;
  eng::Ref<eng::GameObject> _background;
  eng::Ref<eng::GameObject> _jetPackMini;
  eng::Ref<eng::Button> _button;
  eng::Ref<eng::Image> _icon;
  eng::Ref<eng::Image> _icon2;
  std::shared_ptr<eng::Sprite> _adsIcon;
  std::shared_ptr<eng::Sprite> _lifeShieldIcon;

  void Show(const std::shared_ptr<eng::Sprite>& icon);

 public:
  // Scene data, named once; content sets it with eng::Set.
  static constexpr eng::Field cameraField{"_camera", &Respawn::_camera};
  static constexpr eng::Field playerField{"_player", &Respawn::_player};
  static constexpr eng::Field backgroundField{"_background", &Respawn::_background};
  static constexpr eng::Field jetPackMiniField{"_jetPackMini", &Respawn::_jetPackMini};
  static constexpr eng::Field buttonField{"_button", &Respawn::_button};
  static constexpr eng::Field iconField{"_icon", &Respawn::_icon};
  static constexpr eng::Field icon2Field{"_icon2", &Respawn::_icon2};
};
