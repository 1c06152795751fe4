// The world scenes: the climb with its generator, camera, zones, score and timer, the stage
// backgrounds, and the end-of-run panel with its continue, play-again and menu buttons.
#include <string>

#include "content/Art.h"
#include "content/Progression.h"
#include "content/Replays.h"
#include "content/Scenes.h"
#include "content/Sounds.h"
#include "content/Story.h"
#include "content/Templates.h"
#include "core/CameraFollow.h"
#include "core/Contract.h"
#include "core/EventManager.h"
#include "core/LevelGenerator.h"
#include "core/Respawn.h"
#include "core/Score.h"
#include "frontend/BackButton.h"
#include "frontend/BackKey.h"
#include "frontend/CVSParser.h"
#include "frontend/LocalizationText.h"
#include "frontend/Pause.h"
#include "platform/anim/Animator.h"
#include "platform/core/Camera.h"
#include "platform/core/Engine.h"
#include "platform/core/Services.h"
#include "platform/core/Time.h"
#include "platform/physics/Physics.h"
#include "platform/render/Button.h"
#include "platform/render/Canvas.h"
#include "platform/render/Image.h"
#include "platform/render/Layout.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/Text.h"
#include "platform/store/Store.h"
#include "services/AdsInit.h"
#include "services/AdsRewarded.h"
#include "worlds/ChangeBackground.h"
#include "worlds/ChangeLevel.h"
#include "worlds/LetterboxFollow.h"
#include "worlds/LocationBestScore.h"
#include "worlds/Pointer.h"
#include "worlds/Portal.h"
#include "worlds/SaveWorldName.h"

namespace content {
namespace {

using eng::Ref;
using eng::Color;

// The chain of worlds. Each portal leads to the next row; the last world's leads back to the
// first, so someone who has seen every photo keeps climbing the chain, now with every portal named.
// Later worlds set monsters closer together and pick-ups further apart; the tutorial has the fewest
// monsters, since a fall there starts it again.
constexpr WorldTheme kWorlds[] = {
    {"TutorialWorld", "ID_WORLD_TUTORIAL", "World1", Color::Hex(0xa6d8ee), Color::Hex(0xff9f1c), Color::Hex(0x1b2a49),
     90, 200, 90, 70, true},
    {"World1", "ID_WORLD_1", "World2", Color::Hex(0x8fc3ea), Color::Hex(0x3ddc97), Color::Hex(0x1b2a49), 70, 230, 100, 80},
    {"World2", "ID_WORLD_2", "World3", Color::Hex(0x8fcfc0), Color::Hex(0x7bc950), Color::Hex(0x163d2e), 67, 240, 105, 85},
    {"World3", "ID_WORLD_3", "World4", Color::Hex(0xf3c98e), Color::Hex(0xff9f1c), Color::Hex(0x5a2e1a), 64, 250, 110, 90},
    {"World4", "ID_WORLD_4", "World5", Color::Hex(0x7cc8e8), Color::Hex(0x2ec4d6), Color::Hex(0x123a5a), 61, 260, 115, 95},
    {"World5", "ID_WORLD_5", "World6", Color::Hex(0xb8d8f0), Color::Hex(0x5fb8f0), Color::Hex(0x1b3458), 58, 270,
     120, 100},
    {"World6", "ID_WORLD_6", "World7", Color::Hex(0x8a5a6a), Color::Hex(0xff5a36), Color::Hex(0x2a0f14), 55, 280, 125, 105},
    {"World7", "ID_WORLD_7", "World8", Color::Hex(0x3a3a78), Color::Hex(0xffd23f), Color::Hex(0x140f30), 52, 290,
     130, 110},
    {"World8", "ID_WORLD_8", "World1", Color::Hex(0x241a48), Color::Hex(0xb89cff), Color::Hex(0x0f0a24), 50, 300, 135,
     115},
};

/// Keeps a label of the portal's canvas over the portal, wherever the view has gone.
class ScreenFollow final : public eng::Behaviour {
  ENG_COMPONENT(ScreenFollow)
 public:
  eng::Ref<eng::Transform> target;
  eng::Vector3 offset{};
  static constexpr eng::Field targetField{"target", &ScreenFollow::target};
  static constexpr eng::Field offsetField{"offset", &ScreenFollow::offset};
  void Fields(eng::FieldVisitor& v) override { v(*this, targetField, offsetField); }
  void Start() override { LateUpdate(); }
  void LateUpdate() override {
    eng::Transform* t = target.Get();
    eng::Camera* camera = eng::Camera::main(scene());
    if (!t || !camera) return;
    eng::Vector3 p = camera->WorldToScreenPoint(t->position() + offset);
    transform()->SetPosition({p.x, p.y, 0});
  }
};

/// Keeps the portal's arrow off the run's interface lines (the quests, the crystals): wherever the
/// pointer put it this frame, an arrow that would cover one of them goes down to just below it.
class KeepClearOfHud final : public eng::Behaviour {
  ENG_COMPONENT(KeepClearOfHud)
 public:
  static constexpr float kMargin = 6;
  void LateUpdate() override {
    auto* self = gameObject()->GetComponent<eng::UiElement>();
    GameObject* hud = scene()->Find(kRunHud);
    if (!self || !hud) return;
    _lines.clear();
    Collect(hud->transform());
    // Each move goes down past one line, so as many passes as there are lines settle it.
    for (size_t pass = 0; pass <= _lines.size(); pass++) {
      const eng::UiRect me = self->rect();
      const eng::UiElement* hit = nullptr;
      for (const eng::UiElement* e : _lines)
        if (e->gameObject()->activeInHierarchy() && e->enabled() && Overlap(me, e->rect())) hit = e;
      if (!hit) return;
      eng::Vector3 p = transform()->position();
      p.y = hit->rect().y - me.h / 2 - kMargin;
      transform()->SetPosition(p);
    }
  }

 private:
  void Collect(const eng::Transform* t) {
    for (const eng::Transform* child : t->children()) {
      if (auto* e = child->gameObject()->GetComponent<eng::UiElement>()) _lines.push_back(e);
      Collect(child);
    }
  }
  static bool Overlap(const eng::UiRect& a, const eng::UiRect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
  }
  std::vector<eng::UiElement*> _lines;
};

/// Ends the run once, `seconds` of game time after the start, as a fall would.
class EndRunLater final : public eng::Behaviour {
  ENG_COMPONENT(EndRunLater)
 public:
  float seconds = 6;
  static constexpr eng::Field secondsField{"seconds", &EndRunLater::seconds};
  void Fields(eng::FieldVisitor& v) override { v(*this, secondsField); }
  void Update() override {
    if (_done || (_elapsed += time().deltaTime()) < seconds) return;
    _done = true;
    EventManager::Of(*this).SendPlayerDead();
  }

 private:
  float _elapsed = 0;
  bool _done = false;
};

/// On a button: shows `notice` while the button cannot be pressed, so a pale button says why.
class DisabledNotice final : public eng::Behaviour {
  ENG_COMPONENT(DisabledNotice)
 public:
  eng::Ref<GameObject> notice;
  static constexpr eng::Field noticeField{"notice", &DisabledNotice::notice};
  void Fields(eng::FieldVisitor& v) override { v(*this, noticeField); }
  void Start() override { LateUpdate(); }
  void LateUpdate() override {
    const eng::Button* button = gameObject()->GetComponent<eng::Button>();
    GameObject* o = notice.Get();
    if (!button || !o) return;
    if (o->activeSelf() == button->interactable) o->SetActive(!button->interactable);
  }
};

GameObject* PortalTemplate(eng::Scene& s, const WorldTheme& w) {
  GameObject* portal = s.CreateTemplate("Portal");
  GameObject* body = s.CreateObject("Body", portal->transform());
  auto* sprite = body->AddComponent<eng::SpriteRenderer>();
  sprite->sprite = Sprite("Effects/Portal");
  sprite->sortingOrder = 1;
  auto* trigger = portal->AddComponent<eng::CircleCollider2D>();
  trigger->radius = 0.5f;
  trigger->isTrigger = true;
  static const auto pulse = [] {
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

  // The destination's name over the portal and the arrow that announces it from above: interface
  // elements, on a canvas of the portal's own.
  GameObject* hud = s.CreateObject("Hud", portal->transform());
  hud->AddComponent<eng::Canvas>();  // under the run's canvas: its panels cover the label and arrow
  eng::Text* label = Label(s, hud, "Name", {300, 44}, 28, eng::TextAnchor::MiddleCenter);
  label->SetColor(w.accent);
  label->outline = 2;
  label->outlineColor = w.outline;
  auto* follow = label->gameObject()->AddComponent<ScreenFollow>();
  eng::Set(*follow, ScreenFollow::targetField, portal->transform());
  eng::Set(*follow, ScreenFollow::offsetField, eng::Vector3{0, 0.85f, 0});
  eng::Image* arrow = Picture(s, hud, "Arrow", "Effects/Arrow", {56, 56});
  arrow->preserveAspect = true;
  arrow->plainWhenEmpty = false;
  arrow->gameObject()->AddComponent<KeepClearOfHud>();

  auto* behaviour = portal->AddComponent<Portal>();
  const WorldTheme* next = FindWorld(w.next);
  eng::Set(*behaviour, Portal::worldNextNameField, std::string(w.next));
  // The name in the player's language: the language is chosen in the menu, never during a climb.
  const int lang = s.engine().services().store->Get(keys::LangId);
  eng::Set(*behaviour, Portal::portalNameField,
           next ? CVSParser::Of(s.engine()).GetTextFromId(next->nameId, lang) : std::string(w.next));
  eng::Set(*behaviour, Portal::portalNameTextField, label);
  eng::Set(*portal->AddComponent<Pointer>(), Pointer::worldPointerField, arrow->transform());
  return portal;
}

/// A button of the end-of-run panel: its picture, and a row of an optional icon and a localized
/// label centred on it.
struct PanelButton {
  eng::Button* button;
  eng::Image* icon;
};
PanelButton AddPanelButton(eng::Scene& s, GameObject* parent, const char* name, const char* sprite,
                           eng::Vector2 size, const char* textKey, const char* iconSprite, int fontSize,
                           eng::Color textColor) {
  GameObject* o = s.CreateObject(name, parent->transform());
  auto* look = o->AddComponent<eng::Image>();
  look->sprite = Sprite(sprite);
  look->size = size;
  auto* button = o->AddComponent<eng::Button>();
  GameObject* row = s.CreateObject("Row", o->transform());
  eng::HorizontalStack(row, {.spacing = 12});
  eng::AnchorTo(row, eng::Anchor::Center, {0, 4});  // the art's face sits above its shadow
  eng::Image* icon = nullptr;
  if (iconSprite) {
    icon = s.CreateObject("Icon", row->transform())->AddComponent<eng::Image>();
    icon->sprite = Sprite(iconSprite);
    icon->size = {size.y * 0.6f, size.y * 0.6f};
    icon->preserveAspect = true;
    icon->plainWhenEmpty = false;
    icon->raycastTarget = false;
  }
  eng::Text* label = LocalizedLabel(s, row, "Label", textKey, {size.x - (icon ? size.y : 0) - 36, size.y * 0.7f},
                                    fontSize);
  label->SetColor(textColor);
  // Light letters on the brighter buttons need an edge to stand out.
  if (textColor == palette::White) {
    label->outline = 2;
    label->outlineColor = {0.1f, 0.16f, 0.29f, 0.45f};
  }
  return {button, icon};
}

/// The end-of-run panel's buttons, stacked under the scores on its card: continue (paid for by a
/// stored life shield or an advertisement, whichever the respawn offer shows), play again and
/// menu. Also the behaviours behind them: the respawn, the advertisements and the moves between
/// scenes.
void BuildEndPanelButtons(eng::Scene& s, GameObject* card, GameObject* noticeSlot, GameObject* panel,
                          GameObject* camera, GameObject* player, const RunTemplates& t) {
  GameObject* buttons = s.CreateObject("Buttons", card->transform());
  eng::VerticalStack(buttons, {.spacing = 14});
  // A watched run's panels offer nothing to the watcher.
  buttons->AddComponent<HiddenWhileWatching>();
  noticeSlot->AddComponent<HiddenWhileWatching>();
  PanelButton resume = AddPanelButton(s, buttons, objects::ContinueButton.data(), "Ui/ButtonYellow", {340, 98},
                                  "ID_CONTINUE", paths::RespawnAdsIcon.data(), 36, palette::Ink);
  // The second picture of the offer: a badge on the button's corner.
  auto* badge = s.CreateObject("Badge", resume.button->transform())->AddComponent<eng::Image>();
  badge->sprite = Sprite(paths::RespawnAdsIcon);
  badge->size = {44, 44};
  badge->plainWhenEmpty = false;
  badge->raycastTarget = false;
  eng::AnchorTo(badge, eng::Anchor::TopRight, eng::Anchor::Center, {-16, -10});
  // With nothing to offer (no advertisement loaded, no life shield held) the pale button says why,
  // on the line kept for it under the scores.
  eng::Text* none = LocalizedLabel(s, noticeSlot, "NoOfferText", "ID_NO_CONTINUE", {400, 28}, 21);
  none->SetColor(eng::Color::Hex(0xc0392b));
  eng::AnchorTo(none, eng::Anchor::Center);
  eng::Set(*resume.button->gameObject()->AddComponent<DisabledNotice>(), DisabledNotice::noticeField,
           none->gameObject());
  PanelButton again = AddPanelButton(s, buttons, "PlayAgainButton", "Ui/ButtonBlue", {300, 76}, "ID_PLAY_AGAIN",
                                     "Ui/IconRetry", 28, palette::White);
  PanelButton menu = AddPanelButton(s, buttons, "MenuButton", "Ui/Button", {300, 76}, "ID_MENU", "Ui/IconHome", 28,
                                    palette::White);
  PanelButton watch = AddPanelButton(s, buttons, objects::WatchButton.data(), "Ui/Button", {300, 76}, "ID_WATCH",
                                     "Ui/IconPlay", 28, palette::White);
  auto* watcher = watch.button->gameObject()->AddComponent<WatchReplay>();
  watch.button->onClick.persistent.push_back(eng::CallTo(*watcher, WatchReplay::watchOp));

  // The respawn hears a granted continuation before the advertisements do, so the button they
  // set afterwards already sees the life shield used up.
  auto* respawn = s.CreateObject("Respawn")->AddComponent<Respawn>();
  eng::Set(*respawn, Respawn::cameraField, camera->transform());
  eng::Set(*respawn, Respawn::playerField, player->transform());
  eng::Set(*respawn, Respawn::backgroundField, panel);
  eng::Set(*respawn, Respawn::jetPackMiniField, t.jetPackMini);
  eng::Set(*respawn, Respawn::buttonField, resume.button);
  eng::Set(*respawn, Respawn::iconField, resume.icon);
  eng::Set(*respawn, Respawn::icon2Field, badge);

  s.CreateObject("AdsInit")->AddComponent<AdsInit>();
  auto* ads = s.CreateObject("AdsRewarded")->AddComponent<AdsRewarded>();
  eng::Set(*ads, AdsRewarded::buttonField, resume.button);
  resume.button->onClick.persistent.push_back(eng::CallTo(*ads, AdsRewarded::showAdOp));

  s.CreateObject("SaveWorldName")->AddComponent<SaveWorldName>();
  auto* change = s.CreateObject("ChangeLevel")->AddComponent<ChangeLevel>();
  again.button->onClick.persistent.push_back(eng::CallTo(*change, ChangeLevel::changeLocationOp));
  menu.button->onClick.persistent.push_back(eng::CallTo(*change, ChangeLevel::toMenuOp));
  menu.button->gameObject()->AddComponent<BackButton>();  // back, over the panel, goes to the menu
}

/// The pause button under the timer, and the pause panel it shows: a shade over the run and a card
/// with resume and menu. Built before the end-of-run panel, which covers both.
void BuildPauseControls(eng::Scene& s, GameObject* canvas) {
  // Back (Escape, a phone's back key) presses the pause button or the resume button, whichever
  // the player could press.
  s.CreateObject("BackKey")->AddComponent<BackKey>();
  eng::Button* button = RoundButton(s, canvas, "PauseButton", "Ui/ButtonRound", "Ui/IconPause", 76);
  eng::AnchorTo(button, eng::Anchor::TopRight, {-15, -84});
  button->gameObject()->AddComponent<BackButton>();
  button->gameObject()->AddComponent<HiddenWhileWatching>();

  GameObject* panel = s.CreateObject("PausePanel", canvas->transform());
  eng::Fill(panel);
  GameObject* shade = s.CreateObject("Shade", panel->transform());
  shade->AddComponent<eng::Image>()->SetColor({0.05f, 0.08f, 0.16f, 0.55f});
  eng::Fill(shade);
  eng::Image* card = Picture(s, panel, "Card", "Ui/Panel", {420, 400});
  card->raycastTarget = true;
  eng::AnchorTo(card, eng::Anchor::Center, {0, 20});
  eng::VerticalStack(card, {.spacing = 26, .padding = {.top = 40}});
  eng::Text* title = LocalizedLabel(s, card->gameObject(), "Title", "ID_PAUSE", {380, 70}, 46);
  title->SetColor(palette::Ink);

  auto* pause = button->gameObject()->AddComponent<Pause>();
  eng::Set(*pause, Pause::pauseBackgroundField, panel);
  button->onClick.persistent.push_back(eng::CallTo(*pause, Pause::startPauseOp));
  eng::Button* resume = AddPanelButton(s, card->gameObject(), "ResumeButton", "Ui/ButtonYellow", {340, 98}, "ID_RESUME",
                                       "Ui/IconPlay", 36, palette::Ink)
                            .button;
  resume->onClick.persistent.push_back(eng::CallTo(*pause, Pause::startPauseOp));
  resume->gameObject()->AddComponent<BackButton>();
  eng::Button* menu = AddPanelButton(s, card->gameObject(), "PauseMenuButton", "Ui/Button", {300, 76}, "ID_MENU",
                                     "Ui/IconHome", 28, palette::White)
                          .button;
  auto* change = menu->gameObject()->AddComponent<ChangeLevel>();
  menu->onClick.persistent.push_back(eng::CallTo(*change, ChangeLevel::toMenuOp));
  PrepareWhileHidden(panel);  // ready before the first pause
  panel->SetActive(false);
}

}  // namespace

std::span<const WorldTheme> Worlds() { return kWorlds; }

const WorldTheme* FindWorld(std::string_view scene) {
  for (const WorldTheme& w : kWorlds)
    if (w.scene == scene) return &w;
  return nullptr;
}

void BuildWorld(eng::Scene& s) {
  const WorldTheme* w = FindWorld(s.name());
  BuildWorld(s, w ? *w : *FindWorld(scenes::World1));
}

void BuildEndOfRunPreview(eng::Scene& s) {
  BuildWorld(s, *FindWorld(scenes::World1));
  s.CreateObject("EndRunLater")->AddComponent<EndRunLater>();
}

void BuildWorld(eng::Scene& s, const WorldTheme& look) {
  // The music and the named sounds. (No Main here: a life shield is kept from run to run and from
  // world to world; only the menu, where the game starts, drops it.)
  AddSoundManager(s);

  s.CreateObject("LanguageCheck")->AddComponent<LanguageCheck>();
  RunTemplates t = BuildRunTemplates(s);

  // Behind the world: the stage background and the picture that fades in over it.
  GameObject* background = BuildBackdrop(s, paths::StageBackground(s.name(), 1));
  auto* first = background->transform()->Find("FirstImage")->gameObject()->GetComponent<eng::Image>();
  eng::Image* second = AddBackdropImage(s, background, "SecondImage", {});
  second->SetColor({1, 1, 1, 0});
  // The later stages fade in over the first on this image: made ready while the climb begins.
  for (int stage = 2; stage <= 5; stage++) second->upcoming.push_back(Sprite(paths::StageBackground(s.name(), stage)));

  GameObject* camera = BuildCamera(s, 0, true);
  camera->GetComponent<eng::Camera>()->backgroundColor = look.sky;
  auto* bars = background->AddComponent<LetterboxFollow>();
  eng::Set(*bars, LetterboxFollow::firstImageField, first);
  eng::Set(*bars, LetterboxFollow::secondImageField, second);
  eng::Set(*bars, LetterboxFollow::cameraField, camera);
  // The generator starts its climb at height 0 and puts the first platform 1 under the character.
  GameObject* player = BuildCharacter(s, t, {0, 0.4f, 0}, {.tutorial = look.tutorial});
  auto* follow = camera->AddComponent<CameraFollow>();
  eng::Set(*follow, CameraFollow::targetField, player);
  BuildSidePoints(s, player);

  GameObject* generatorObject = s.CreateObject("LevelGenerator");
  auto* gen = generatorObject->AddComponent<LevelGenerator>();
  std::vector<Ref<GameObject>> slime(t.slime.begin(), t.slime.end());
  std::vector<Ref<GameObject>> enemies(t.enemies.begin(), t.enemies.end());
  eng::Set(*gen, LevelGenerator::playerField, player);
  eng::Set(*gen, LevelGenerator::standartPlatformField, t.standard);
  eng::Set(*gen, LevelGenerator::brokenPlatformField, t.broken);
  eng::Set(*gen, LevelGenerator::slimePlatformsField, slime);
  eng::Set(*gen, LevelGenerator::movedPlatformField, t.moved);
  eng::Set(*gen, LevelGenerator::taperingPlatformField, t.tapering);
  eng::Set(*gen, LevelGenerator::glassPlatformField, t.glass);
  eng::Set(*gen, LevelGenerator::slowPlatformField, t.slow);
  eng::Set(*gen, LevelGenerator::transparentPlatformField, t.transparent);
  eng::Set(*gen, LevelGenerator::enemysField, enemies);
  eng::Set(*gen, LevelGenerator::portalsField, std::vector<Ref<GameObject>>{PortalTemplate(s, look)});
  eng::Set(*gen, LevelGenerator::crystalField, t.crystal);
  eng::Set(*gen, LevelGenerator::enemyHelpPlatformField, t.help);
  eng::Set(*gen, LevelGenerator::jetPackField, t.jetPack);
  eng::Set(*gen, LevelGenerator::jetPackMiniField, t.jetPackMini);
  eng::Set(*gen, LevelGenerator::shieldField, t.shield);
  eng::Set(*gen, LevelGenerator::lifeShieldField, t.lifeShield);
  eng::Set(*gen, LevelGenerator::jumpBootsField, t.jumpBoots);
  eng::Set(*gen, LevelGenerator::enemySpawnRateField, look.enemySpawnRate);
  eng::Set(*gen, LevelGenerator::jetSpawnRateField, look.jetSpawnRate);
  eng::Set(*gen, LevelGenerator::jetMiniSpawnRateField, look.jetMiniSpawnRate);
  eng::Set(*gen, LevelGenerator::jumpBootsSpawnRateField, look.jumpBootsSpawnRate);

  // Over the world: score and timer on one line under the top edge, 15 px in from the sides. The
  // canvas draws over the portals' own (their labels and arrows), so its panels cover those too.
  GameObject* canvas = BuildCanvas(s);
  canvas->GetComponent<eng::Canvas>()->sortingOrder = 1;
  // The score, after its star.
  eng::Image* scoreIcon = Picture(s, canvas, "ScoreIcon", "Ui/IconScore", {38, 38});
  eng::AnchorTo(scoreIcon, eng::Anchor::TopLeft, eng::Anchor::Left, {13, -44});
  eng::Text* scoreLabel = Label(s, canvas, "Score", {230, 64}, 44, eng::TextAnchor::MiddleLeft);
  eng::AnchorTo(scoreLabel, eng::Anchor::TopLeft, eng::Anchor::Left, {57, -44});
  scoreLabel->outline = 2;
  scoreLabel->outlineColor = look.outline;
  scoreLabel->SetText("0");
  scoreLabel->displayFont = true;
  scoreLabel->gameObject()->AddComponent<Score>();
  AddRunFeedback(s, player, scoreLabel);
  eng::Text* timerLabel = Label(s, canvas, "Timer", {190, 50}, 30, eng::TextAnchor::MiddleRight);
  eng::AnchorTo(timerLabel, eng::Anchor::TopRight, eng::Anchor::Right, {-15, -44});
  timerLabel->outline = 2;
  timerLabel->outlineColor = look.outline;
  timerLabel->SetText("00:00:00");
  timerLabel->displayFont = true;
  timerLabel->gameObject()->AddComponent<Timer>();
  // This world's best score, as stored, under the score.
  eng::Text* best = Label(s, canvas, "LocationBestScore", {270, 40}, 26, eng::TextAnchor::MiddleLeft);
  eng::AnchorTo(best, eng::Anchor::TopLeft, eng::Anchor::Left, {15, -92});
  best->SetColor(look.accent);
  best->displayFont = true;
  best->outline = 2;
  best->outlineColor = look.outline;
  best->gameObject()->AddComponent<LocationBestScore>();

  // The lines the progression adds later (quests, crystals) go in this group, so that they too
  // draw under the pause and end-of-run panels, the ribbon and the banners that come after it.
  eng::Fill(s.CreateObject(std::string(kRunHud), canvas->transform()));

  BuildPauseControls(s, canvas);

  // The end-of-run panel: a shade over the whole screen and a card a little above the middle with
  // its lines stacked from the top: the title, then the score with the best score close under it.
  GameObject* panel = s.CreateObject("EndGamePanel", canvas->transform());
  eng::Fill(panel);
  GameObject* shade = s.CreateObject("Shade", panel->transform());
  shade->AddComponent<eng::Image>()->SetColor({0.05f, 0.08f, 0.16f, 0.45f});
  eng::Fill(shade);
  GameObject* card = s.CreateObject("Card", panel->transform());
  auto* cardImg = card->AddComponent<eng::Image>();
  cardImg->sprite = Sprite("Ui/Panel");
  cardImg->size = {460, 734};  // four buttons and the offer's notice under the scores
  eng::Anchored* cardPlace = eng::AnchorTo(card, eng::Anchor::Center, {0, -25});
  eng::VerticalStack(card, {.spacing = 30, .padding = {.top = 35}});
  eng::Text* title = LocalizedLabel(s, card, "Title", "ID_GAME_OVER", {400, 70}, 46);
  title->SetColor(eng::Color::Hex(0x1b2a49));
  GameObject* scores = s.CreateObject("Scores", card->transform());
  eng::VerticalStack(scores, {.spacing = 5});
  eng::Text* endScore = Label(s, scores, "EndScore", {400, 60}, 38, eng::TextAnchor::MiddleCenter);
  endScore->SetColor(eng::Color::Hex(0x243b6b));
  eng::Text* bestScore = Label(s, scores, "BestScore", {400, 50}, 30, eng::TextAnchor::MiddleCenter);
  bestScore->SetColor(eng::Color::Hex(0x4f86c6));
  // A line always kept under the scores, so the buttons stay put when it speaks.
  GameObject* notice = s.CreateObject("Notice", scores->transform());
  auto* noticeSize = notice->AddComponent<eng::Image>();
  noticeSize->size = {400, 28};
  noticeSize->plainWhenEmpty = false;
  noticeSize->raycastTarget = false;
  BuildEndPanelButtons(s, card, notice, panel, camera, player, t);
  BuildDeathShow(s, panel, cardPlace, shade->GetComponent<eng::Image>(), camera, player);
  panel->SetActive(false);

  auto* change = background->AddComponent<ChangeBackground>();
  eng::Set(*change, ChangeBackground::firstImageField, first);
  eng::Set(*change, ChangeBackground::secondImageField, second);
  eng::Set(*change, ChangeBackground::endGameBackgroundField, panel);
  eng::Set(*change, ChangeBackground::endScoreField, endScore);
  eng::Set(*change, ChangeBackground::bestScoreField, bestScore);
  if (look.tutorial) AddTutorial(s, canvas, player);  // the hints and their markers
  AddRunProgression(s);
  // What opens in the middle of a climb has its pictures ready by then: drawn at the moment of a
  // death, a card and its buttons cost a frame of 20 ms or more. (Its share button came last.)
  PrepareWhileHidden(panel);
}

}  // namespace content
