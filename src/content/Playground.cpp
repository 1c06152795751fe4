// "Playground": a developers' and testers' scene, not part of the scene chain. The character
// bounces above a floor, between two columns holding every platform kind, with enemies and
// pick-ups to try.
#include "content/Scenes.h"

#include "content/Art.h"
#include "content/Sounds.h"
#include "content/Templates.h"
#include "core/Contract.h"
#include "core/EventManager.h"
#include "core/PlaygroundCamera.h"
#include "core/ReloadOnDeath.h"
#include "frontend/BackKey.h"
#include "platform/core/Camera.h"
#include "platform/render/Canvas.h"
#include "platform/render/Image.h"

namespace content {

void BuildPlayground(eng::Scene& s) {
  s.CreateObject("BackKey")->AddComponent<BackKey>();  // Escape leaves the game
  RunTemplates t = BuildRunTemplates(s);
  GameObject* camera = BuildCamera(s, 0, false);
  camera->GetComponent<eng::Camera>()->backgroundColor = palette::Daylight;
  BuildBackdrop(s, paths::StageBackground(scenes::World1, 1));

  // The floor keeps the character in play.
  for (int i = -2; i <= 2; i++) PlaceCopy(s, t.help, {i * 1.1f, -4.6f, 0});

  struct Spot {
    eng::GameObject* tpl;
    float x, y;
  } spots[] = {
      {t.standard, -1.45f, -2.9f}, {t.slime[0], 1.45f, -2.9f}, {t.moved, -1.45f, -1.2f},
      {t.tapering, 1.45f, -1.2f},  {t.glass, -1.45f, 0.5f},    {t.slow, 1.45f, 0.5f},
      {t.transparent, -1.45f, 2.2f}, {t.broken, 1.45f, 2.2f},
  };
  eng::GameObject* placed[8];
  int n = 0;
  for (auto& spot : spots) placed[n++] = PlaceCopy(s, spot.tpl, {spot.x, spot.y, 0});

  auto put = [&](eng::GameObject* pickup, eng::GameObject* on, float h) {
    eng::GameObject* p = s.Instantiate(*pickup, {0, h, 0});
    p->transform()->SetParent(on->transform(), false);
  };
  put(t.jumpBoots, placed[0], 0.35f);
  put(t.shield, placed[1], 0.35f);
  put(t.crystal, placed[3], 0.33f);
  put(t.jetPackMini, placed[5], 0.33f);
  put(t.lifeShield, placed[2], 0.35f);

  s.Instantiate(*t.enemies[0], {-1.3f, 3.9f, 0});
  s.Instantiate(*t.enemies[1], {1.2f, 4.1f, 0});
  s.Instantiate(*t.enemies[2], {0.1f, 3.3f, 0});
  PlaceCopy(s, t.standard, {0, 0.5f, 0});
  PlaceCopy(s, t.jetPack, {0, 0.95f, 0});

  eng::GameObject* player = BuildCharacter(s, t, {0, -3.6f, 0});
  BuildSidePoints(s, player);
  camera->AddComponent<PlaygroundCamera>()->target = player;
  AddSoundManager(s);
  s.CreateObject("ReloadOnDeath")->AddComponent<ReloadOnDeath>();
}

}  // namespace content
