// The world scenes: the climb with its generator, camera, zones, score and timer, the stage
// backgrounds and the end-of-run panel.
#include <string>

#include "content/Art.h"
#include "content/Scenes.h"
#include "content/Templates.h"
#include "core/CameraFollow.h"
#include "core/Contract.h"
#include "core/LevelGenerator.h"
#include "core/Score.h"
#include "frontend/LocalizationText.h"
#include "platform/Animator.h"
#include "platform/Camera.h"
#include "platform/Image.h"
#include "platform/Physics.h"
#include "platform/SpriteRenderer.h"
#include "platform/Text.h"
#include "platform/Ui.h"
#include "worlds/ChangeBackground.h"

namespace content {
namespace {

using eng::Ref;

eng::Text* Label(eng::Scene& s, GameObject* parent, const char* name, eng::Vector3 at, eng::Vector2 size, int fontSize,
                 eng::TextAnchor align) {
  GameObject* o = s.CreateObject(name, parent->transform());
  o->transform()->SetLocalPosition(at);
  auto* t = o->AddComponent<eng::Text>();
  t->size = size;
  t->fontSize = fontSize;
  t->alignment = align;
  t->raycastTarget = false;
  return t;
}

eng::Text* LocalizedLabel(eng::Scene& s, GameObject* parent, const char* name, const char* key, eng::Vector3 at,
                          eng::Vector2 size, int fontSize) {
  eng::Text* t = Label(s, parent, name, at, size, fontSize, eng::TextAnchor::MiddleCenter);
  eng::SetField(*t->gameObject()->AddComponent<LocalizationText>(), "key", std::string(key));
  return t;
}

GameObject* PortalTemplate(eng::Scene& s) {
  GameObject* portal = s.CreateTemplate("Portal");
  GameObject* body = s.CreateObject("Body", portal->transform());
  auto* sprite = body->AddComponent<eng::SpriteRenderer>();
  sprite->sprite = Sprite("Effects/Portal");
  sprite->sortingOrder = 1;
  auto* trigger = portal->AddComponent<eng::CircleCollider2D>();
  trigger->radius = 0.5f;
  trigger->isTrigger = true;
  static auto pulse = [] {
    auto a = std::make_shared<eng::AnimatorController>();
    using P = eng::AnimProperty;
    a->states.push_back({"Pulse", 1.2f, true,
                         {{"Body", P::ScaleX, {{0, 1}, {0.6f, 1.12f}, {1.2f, 1}}},
                          {"Body", P::ScaleY, {{0, 1}, {0.6f, 1.12f}, {1.2f, 1}}}},
                         {}});
    a->defaultState = "Pulse";
    return a;
  }();
  portal->AddComponent<eng::Animator>()->controller = pulse;
  return portal;
}

}  // namespace

void BuildWorld(eng::Scene& s, const WorldLook& look) {
  s.CreateObject("LanguageCheck")->AddComponent<LanguageCheck>();
  RunTemplates t = BuildRunTemplates(s);

  // Behind the world: the stage background and the picture that fades in over it.
  GameObject* background = BuildBackdrop(s, paths::StageBackground(s.name(), 1));
  auto* first = background->transform()->Find("FirstImage")->gameObject()->GetComponent<eng::Image>();
  eng::Image* second = AddBackdropImage(s, background, "SecondImage", {});
  second->SetColor({1, 1, 1, 0});

  GameObject* camera = BuildCamera(s, 0, true);
  camera->GetComponent<eng::Camera>()->backgroundColor = look.sky;
  // The generator starts its climb at height 0 and puts the first platform 1 under the character.
  GameObject* player = BuildCharacter(s, t, {0, 0.4f, 0});
  auto* follow = camera->AddComponent<CameraFollow>();
  eng::SetField(*follow, "_target", Ref<GameObject>(player));
  BuildSidePoints(s, player);

  GameObject* generatorObject = s.CreateObject("LevelGenerator");
  auto* gen = generatorObject->AddComponent<LevelGenerator>();
  std::vector<Ref<GameObject>> slime(t.slime.begin(), t.slime.end());
  std::vector<Ref<GameObject>> enemies(t.enemies.begin(), t.enemies.end());
  eng::SetField(*gen, "_player", Ref<GameObject>(player));
  eng::SetField(*gen, "_standartPlatform", Ref<GameObject>(t.standard));
  eng::SetField(*gen, "_brokenPlatform", Ref<GameObject>(t.broken));
  eng::SetField(*gen, "_slimePlatforms", slime);
  eng::SetField(*gen, "_movedPlatform", Ref<GameObject>(t.moved));
  eng::SetField(*gen, "_taperingPlatform", Ref<GameObject>(t.tapering));
  eng::SetField(*gen, "_glassPlatform", Ref<GameObject>(t.glass));
  eng::SetField(*gen, "_slowPlatform", Ref<GameObject>(t.slow));
  eng::SetField(*gen, "_transparentPlatform", Ref<GameObject>(t.transparent));
  eng::SetField(*gen, "_enemys", enemies);
  eng::SetField(*gen, "_portals", std::vector<Ref<GameObject>>{PortalTemplate(s)});
  eng::SetField(*gen, "_crystal", Ref<GameObject>(t.crystal));
  eng::SetField(*gen, "_enemyHelpPlatform", Ref<GameObject>(t.help));
  eng::SetField(*gen, "_jetPack", Ref<GameObject>(t.jetPack));
  eng::SetField(*gen, "_jetPackMini", Ref<GameObject>(t.jetPackMini));
  eng::SetField(*gen, "_shield", Ref<GameObject>(t.shield));
  eng::SetField(*gen, "_lifeShield", Ref<GameObject>(t.lifeShield));
  eng::SetField(*gen, "_jumpBoots", Ref<GameObject>(t.jumpBoots));

  // Over the world: score, timer and the end-of-run panel.
  GameObject* canvas = BuildCanvas(s);
  const float w = static_cast<float>(eng::Screen::width()), h = static_cast<float>(eng::Screen::height());
  eng::Text* scoreLabel = Label(s, canvas, "Score", {150, h - 44, 0}, {270, 64}, 44, eng::TextAnchor::MiddleLeft);
  scoreLabel->outline = 2;
  scoreLabel->SetText("0");
  scoreLabel->gameObject()->AddComponent<Score>();
  eng::Text* timerLabel = Label(s, canvas, "Timer", {w - 110, h - 44, 0}, {190, 50}, 30, eng::TextAnchor::MiddleRight);
  timerLabel->outline = 2;
  timerLabel->SetText("00:00:00");
  timerLabel->gameObject()->AddComponent<Timer>();

  GameObject* panel = s.CreateObject("EndGamePanel", canvas->transform());
  panel->transform()->SetLocalPosition({w / 2, h / 2 + 20, 0});
  GameObject* shade = s.CreateObject("Shade", panel->transform());
  auto* shadeImg = shade->AddComponent<eng::Image>();
  shadeImg->size = {w, h};
  shade->transform()->SetLocalPosition({0, -20, 0});
  shadeImg->SetColor({0.05f, 0.08f, 0.16f, 0.45f});
  GameObject* card = s.CreateObject("Card", panel->transform());
  auto* cardImg = card->AddComponent<eng::Image>();
  cardImg->sprite = Sprite("Ui/Panel");
  cardImg->size = {460, 520};
  eng::Text* title = LocalizedLabel(s, panel, "Title", "ID_GAME_OVER", {0, 190, 0}, {400, 70}, 46);
  title->SetColor(eng::Color::Hex(0x1b2a49));
  eng::Text* endScore = Label(s, panel, "EndScore", {0, 95, 0}, {400, 60}, 38, eng::TextAnchor::MiddleCenter);
  endScore->SetColor(eng::Color::Hex(0x243b6b));
  eng::Text* bestScore = Label(s, panel, "BestScore", {0, 35, 0}, {400, 50}, 30, eng::TextAnchor::MiddleCenter);
  bestScore->SetColor(eng::Color::Hex(0x4f86c6));
  // The panel's buttons (continue, play again, menu) sit in the lower half of the card.
  panel->SetActive(false);

  auto* change = background->AddComponent<ChangeBackground>();
  eng::SetField(*change, "_firstImage", Ref<eng::Image>(first));
  eng::SetField(*change, "_secondImage", Ref<eng::Image>(second));
  eng::SetField(*change, "_endGameBackground", Ref<GameObject>(panel));
  eng::SetField(*change, "_endScore", Ref<eng::Text>(endScore));
  eng::SetField(*change, "_bestScore", Ref<eng::Text>(bestScore));
}

}  // namespace content
