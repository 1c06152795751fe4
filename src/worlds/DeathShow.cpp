#include "worlds/DeathShow.h"

#include <algorithm>
#include <cmath>

#include "core/Contract.h"
#include "core/EventManager.h"
#include "platform/core/Camera.h"
#include "platform/core/Log.h"
#include "platform/core/Number.h"
#include "platform/core/Services.h"
#include "platform/core/Time.h"
#include "platform/render/Image.h"
#include "platform/render/Layout.h"
#include "platform/render/ParticleBurst.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/store/Store.h"

namespace {
constexpr float kGhostGravity = -50;    // world units per second squared: a quick drop
constexpr float kGhostHop = 2;          // the little hop up before a hit character falls
constexpr float kGhostSpin = 900;       // degrees per second
constexpr float kPanelDrop = 1100;      // pixels below its place the panel comes from
constexpr int kGhostOrder = 12;         // over the character's own layers
}  // namespace

void DeathShow::Fields(eng::FieldVisitor& v) {
  v(*this, playerField, cameraField, panelField, cardField, shadeField, newBestRibbonField, burstField);
}

void DeathShow::OnEnable() {
  EventManager::Of(*this).OnPlayerDead.Subscribe<&DeathShow::PlayerDead>(this);
  EventManager::Of(*this).OnShowScore.Subscribe<&DeathShow::ShowScore>(this);
}

void DeathShow::OnDestroy() {
  EventManager::Of(*this).OnPlayerDead.Unsubscribe<&DeathShow::PlayerDead>(this);
  EventManager::Of(*this).OnShowScore.Unsubscribe<&DeathShow::ShowScore>(this);
}

void DeathShow::Start() {
  // The best this run has to beat, as the score counter reads it at the start of the run.
  _bestAtStart = eng::ParseNumber(services().store->Get(keys::BestScore(scene()->name())));
  if (eng::Anchored* card = _card.Get()) _cardOffset = card->offset;
  if (eng::Image* shade = _shade.Get()) _shadeAlpha = shade->color().a;
}

void DeathShow::PlayerDead() {
  if (!gameObject()) return;
  eng::GameObject* player = _player.Get();
  if (_showing) return;
  ENG_CHECK(player, "worlds", gameObject()->name, "DeathShow has no _player to show");
  _showing = true;
  _settled = false;
  _t = 0;
  // Below the view's bottom edge the character fell; anywhere in the view it was hit.
  eng::Vector3 p = player->transform()->position();
  const eng::GameObject* camObject = _camera.Get();
  const eng::Camera* cam = camObject ? camObject->GetComponent<eng::Camera>() : nullptr;
  float bottom = cam ? camObject->transform()->position().y - cam->orthographicSize : -1e9f;
  _hit = p.y > bottom;
  if (!_hit) return;

  // A stand-in for the character, which is switched off: its body's picture, as it was facing.
  eng::Transform* body = player->transform()->Find("Body");
  const eng::SpriteRenderer* look = body ? body->gameObject()->GetComponent<eng::SpriteRenderer>() : nullptr;
  eng::GameObject* ghost = scene()->CreateObject("FallingCharacter");
  ghost->transform()->SetPosition(body ? body->position() : p);
  _ghostScale = player->transform()->localScale();
  ghost->transform()->SetLocalScale(_ghostScale);
  auto* r = ghost->AddComponent<eng::SpriteRenderer>();
  if (look) {
    r->sprite = look->sprite;
    r->size = look->size;
  }
  r->sortingOrder = kGhostOrder;
  _ghost = ghost;
  _ghostVelocity = {0, kGhostHop};
}

void DeathShow::ShowScore(double score) {
  // Raised in answer to the player-dead event, before or after this behaviour hears that.
  if (!gameObject()) return;
  _newBest = score > _bestAtStart;
}

void DeathShow::LateUpdate() {
  if (!_showing) return;
  eng::GameObject* panel = _panel.Get();
  // A continuation hides the panel: the show is over.
  if (_t > 0 && (!panel || !panel->activeSelf())) {
    Finish();
    return;
  }
  const float dt = time().unscaledDeltaTime();
  _t += dt;

  if (eng::GameObject* ghost = _ghost.Get()) {
    eng::Transform* t = ghost->transform();
    auto* r = ghost->GetComponent<eng::SpriteRenderer>();
    if (_t < kHitSeconds) {
      // Flash red and white, squashed by the blow, spinning.
      bool red = static_cast<int>(_t / 0.05f) % 2 == 0;
      if (r) r->SetColor(red ? eng::Color{1, 0.35f, 0.35f, 1} : eng::Color{1, 1, 1, 1});
      float k = _t / kHitSeconds;
      t->SetLocalScale({_ghostScale.x * (1.3f - 0.3f * k), _ghostScale.y * (0.7f + 0.3f * k), 1});
    } else {
      if (r) r->SetColor({1, 1, 1, 1});
      t->SetLocalScale(_ghostScale);
      _ghostVelocity.y += kGhostGravity * dt;
      eng::Vector3 p = t->position();
      t->SetPosition({p.x, p.y + _ghostVelocity.y * dt, p.z});
    }
    t->SetLocalRotation(t->localRotation() + kGhostSpin * dt);
  }

  // The panel: held below the screen, then slid up with an easing that settles softly.
  float delay = _hit ? kPanelAfterHit : kPanelAfterFall;
  float k = std::clamp((_t - delay) / kPanelSlide, 0.0f, 1.0f);
  float eased = 1 - (1 - k) * (1 - k) * (1 - k);
  if (eng::Anchored* card = _card.Get()) {
    card->offset = {_cardOffset.x, _cardOffset.y - (1 - eased) * kPanelDrop};
    card->Apply();
  }
  if (eng::Image* shade = _shade.Get()) {
    eng::Color c = shade->color();
    c.a = _shadeAlpha * std::clamp(_t / (delay + kPanelSlide), 0.0f, 1.0f);
    shade->SetColor(c);
  }
  if (k >= 1 && !_settled) {
    _settled = true;
    if (eng::GameObject* ghost = _ghost.Get()) scene()->Destroy(ghost);
    if (_newBest) {
      if (eng::GameObject* ribbon = _newBestRibbon.Get()) ribbon->SetActive(true);
      if (eng::ParticleBurst* burst = _burst.Get()) burst->Emit();
    }
  }
}

void DeathShow::Finish() {
  _showing = false;
  _newBest = false;
  if (eng::GameObject* ghost = _ghost.Get()) scene()->Destroy(ghost);
  if (eng::Anchored* card = _card.Get()) {
    card->offset = _cardOffset;
    card->Apply();
  }
  if (eng::Image* shade = _shade.Get()) {
    eng::Color c = shade->color();
    c.a = _shadeAlpha;
    shade->SetColor(c);
  }
  if (eng::GameObject* ribbon = _newBestRibbon.Get()) ribbon->SetActive(false);
}
