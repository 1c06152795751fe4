#pragma once
/// Dresses the player in the worn skin: the sprite "Players/" + the stored "PlayerSkin", or
/// "Players/Player" when none is worn or the worn one has no picture. Set when its object is created
/// and again at every change of skin.
#include "platform/core/Behaviour.h"
#include "platform/render/SpriteRenderer.h"

class ChangeSkin final : public eng::Behaviour {
  ENG_COMPONENT(ChangeSkin)
 public:
  void Fields(eng::FieldVisitor& v) override { v(*this, playerSkinField); }
  void Awake() override { Change(); }
  void Start() override { Change(); }
  void OnEnable() override;
  void OnDestroy() override;
  /// Shows the worn skin on `_playerSkin`.
  void Change();

 private:
  eng::Ref<eng::SpriteRenderer> _playerSkin;

 public:
  // Scene data, named once; content sets it with eng::Set.
  static constexpr eng::Field playerSkinField{"_playerSkin", &ChangeSkin::_playerSkin};
};
