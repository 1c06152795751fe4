// The end of a run as the player sees it: the falling character, the panel sliding in, and the
// "New best!" ribbon with its sparks.
#include "content/Art.h"
#include "content/Scenes.h"
#include "core/Contract.h"
#include "core/PickupSparkle.h"
#include "core/ScorePop.h"
#include "platform/render/Image.h"
#include "platform/render/Layout.h"
#include "platform/render/ParticleBurst.h"
#include "platform/render/Text.h"
#include "worlds/DeathShow.h"

namespace content {

void BuildDeathShow(eng::Scene& s, GameObject* panel, eng::Anchored* card, eng::Image* shade, GameObject* camera,
                    GameObject* player) {
  // The ribbon across the card's top edge, a little askew; shown only for a new best.
  GameObject* ribbon = s.CreateObject("NewBestRibbon", panel->transform());
  auto* band = ribbon->AddComponent<eng::Image>();
  band->size = {330, 66};
  band->SetColor(palette::Ribbon);
  band->raycastTarget = false;
  eng::AnchorTo(ribbon, eng::Anchor::Center, {0, 20 + 305});
  ribbon->transform()->SetLocalRotation(-4);
  eng::Text* words = LocalizedLabel(s, ribbon, "Label", "ID_NEW_BEST", {310, 60}, 38);
  words->SetColor(palette::White);
  words->outline = 2;
  words->outlineColor = palette::RibbonEdge;
  eng::AnchorTo(words, eng::Anchor::Center);
  ribbon->SetActive(false);

  // Sparks thrown up from the ribbon, on real time: the game stands still under the panel.
  GameObject* sparks = s.CreateObject("NewBestSparks", panel->transform());
  eng::AnchorTo(sparks, eng::Anchor::Center, {0, 20 + 305});
  auto* burst = sparks->AddComponent<eng::ParticleBurst>();
  burst->Apply({.sprite = Sprite(*burst, paths::effects::Sparkle),
                .colors = {palette::Sun, palette::White, palette::Rose, palette::Ice},
                .count = 44,
                .speedMin = 280,
                .speedMax = 720,
                .angleMin = 15,
                .angleMax = 165,
                .gravity = -1100,
                .lifetimeMin = 0.6f,
                .lifetimeMax = 1.1f,
                .size = 26,
                .unscaledTime = true,
                .emitOnStart = false});

  auto* show = s.CreateObject("DeathShow")->AddComponent<DeathShow>();
  eng::Set(*show, DeathShow::playerField, player);
  eng::Set(*show, DeathShow::cameraField, camera);
  eng::Set(*show, DeathShow::panelField, panel);
  eng::Set(*show, DeathShow::cardField, card);
  eng::Set(*show, DeathShow::shadeField, shade);
  eng::Set(*show, DeathShow::newBestRibbonField, ribbon);
  eng::Set(*show, DeathShow::burstField, burst);
}

}  // namespace content

namespace content {

void AddRunFeedback(eng::Scene& s, GameObject* player, eng::Text* scoreLabel) {
  // The sparkle's template: a burst that removes itself once its sparks are out.
  GameObject* tpl = s.CreateTemplate("PickupSparkle");
  auto* burst = tpl->AddComponent<eng::ParticleBurst>();
  burst->Apply({.sprite = Sprite(*burst, paths::effects::Sparkle),
                .colors = {palette::Butter, palette::White, palette::Frost},
                .count = 12,
                .speedMin = 1.5f,
                .speedMax = 3.5f,
                .gravity = -2,
                .lifetimeMin = 0.25f,
                .lifetimeMax = 0.45f,
                .size = 0.22f,
                .sortingOrder = 12,
                .destroyWhenDone = true});
  auto* sparkle = s.CreateObject("PickupSparkles")->AddComponent<PickupSparkle>();
  eng::Set(*sparkle, PickupSparkle::targetField, player);
  eng::Set(*sparkle, PickupSparkle::sparkleField, tpl);
  scoreLabel->gameObject()->AddComponent<ScorePop>();
}

}  // namespace content
