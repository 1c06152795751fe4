#include "core/Respawn.h"

#include "core/Contract.h"
#include "core/EventManager.h"
#include "platform/core/Context.h"
#include "platform/core/Resources.h"
#include "platform/core/Services.h"
#include "platform/core/Time.h"
#include "platform/store/Store.h"

void Respawn::Fields(eng::FieldVisitor& v) {
  v(*this, cameraField, playerField, backgroundField, jetPackMiniField, buttonField, iconField, icon2Field);
}

void Respawn::Awake() {
  _adsIcon = context().resources().Load<eng::Sprite>(paths::RespawnAdsIcon);
  _lifeShieldIcon = context().resources().Load<eng::Sprite>(paths::RespawnLifeShield);
}

void Respawn::OnEnable() {
  EventManager::Of(*this).OnPlayerDead.Subscribe<&Respawn::ShowIcon>(this);
  EventManager::Of(*this).OnRewardedAdsRespawn.Subscribe<&Respawn::RespawnPlayer>(this);
}

void Respawn::OnDestroy() {
  EventManager::Of(*this).OnPlayerDead.Unsubscribe<&Respawn::ShowIcon>(this);
  EventManager::Of(*this).OnRewardedAdsRespawn.Unsubscribe<&Respawn::RespawnPlayer>(this);
}

void Respawn::Show(const std::shared_ptr<eng::Sprite>& icon) {
  for (const auto* image : {&_icon, &_icon2})
    if (eng::Image* i = image->Get()) i->sprite = icon;
}

void Respawn::ShowIcon() {
  if (!gameObject()) return;
  // What the offer costs depends only on what is stored at the moment of death.
  if (services().store->Get(keys::LifeShield) == 1) {
    Show(_lifeShieldIcon);
    if (eng::Button* button = _button.Get()) button->interactable = true;
    return;
  }
  // The button follows the advertisement's availability (AdsRewarded).
  Show(_adsIcon);
}

void Respawn::RespawnPlayer() {
  if (!gameObject()) return;
  // A held life shield is used up; after an advertisement this changes nothing.
  services().store->Set(keys::LifeShield, 0);
  eng::Transform* player = _player.Get();
  if (player) {
    const eng::Vector3 camera = _camera ? _camera->position() : player->position();
    player->SetPosition({camera.x, camera.y, player->position().z});
    // The character takes the small jet pack at once and rises back into play.
    if (eng::GameObject* boost = _jetPackMini.Get()) scene()->Instantiate(*boost, player->position());
  }
  if (eng::GameObject* panel = _background.Get()) panel->SetActive(false);
  if (player) player->gameObject()->SetActive(true);
  time().SetTimeScale(1);
}
