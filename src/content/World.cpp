// The world scenes: the climb with its generator, camera, zones, score and timer, the stage
// backgrounds, and the end-of-run panel with its continue, play-again and menu buttons.
#include <string>

#include "content/Art.h"
#include "content/Progression.h"
#include "content/Scenes.h"
#include "content/Sounds.h"
#include "content/Story.h"
#include "content/Templates.h"
#include "core/CameraFollow.h"
#include "core/Contract.h"
#include "core/EndRunLater.h"
#include "core/EventManager.h"
#include "core/LevelGenerator.h"
#include "core/Respawn.h"
#include "core/Score.h"
#include "core/Timer.h"
#include "frontend/BackButton.h"
#include "frontend/BackKey.h"
#include "frontend/CVSParser.h"
#include "frontend/DisabledNotice.h"
#include "frontend/HiddenWhileWatching.h"
#include "frontend/LanguageCheck.h"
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
#include "worlds/KeepClearOfHud.h"
#include "worlds/LetterboxFollow.h"
#include "worlds/LocationBestScore.h"
#include "worlds/Pointer.h"
#include "worlds/Portal.h"
#include "worlds/SaveWorldName.h"
#include "worlds/ScreenFollow.h"
#include "worlds/WatchReplay.h"

namespace content {
namespace {

using eng::Ref;

// The chain of worlds. Each portal leads to the next row; the last world's leads back to the
// first, so someone who has seen every photo keeps climbing the chain, now with every portal named.
// Later worlds set monsters closer together and pick-ups further apart; the tutorial has the fewest
// monsters, since a fall there starts it again.
constexpr WorldTheme kWorlds[] = {
    {.scene = "TutorialWorld", .nameId = "ID_WORLD_TUTORIAL", .next = "World1",
     .sky = palette::TutorialSky, .accent = palette::Amber, .outline = palette::Ink,
     .enemySpawnRate = 90, .jetSpawnRate = 200, .jetMiniSpawnRate = 90, .jumpBootsSpawnRate = 70, .tutorial = true},
    {.scene = "World1", .nameId = "ID_WORLD_1", .next = "World2",
     .sky = palette::Daylight, .accent = palette::Mint, .outline = palette::Ink,
     .enemySpawnRate = 70, .jetSpawnRate = 230, .jetMiniSpawnRate = 100, .jumpBootsSpawnRate = 80},
    {.scene = "World2", .nameId = "ID_WORLD_2", .next = "World3",
     .sky = palette::World2Sky, .accent = palette::World2Accent, .outline = palette::World2Outline,
     .enemySpawnRate = 67, .jetSpawnRate = 240, .jetMiniSpawnRate = 105, .jumpBootsSpawnRate = 85},
    {.scene = "World3", .nameId = "ID_WORLD_3", .next = "World4",
     .sky = palette::World3Sky, .accent = palette::Amber, .outline = palette::World3Outline,
     .enemySpawnRate = 64, .jetSpawnRate = 250, .jetMiniSpawnRate = 110, .jumpBootsSpawnRate = 90},
    {.scene = "World4", .nameId = "ID_WORLD_4", .next = "World5",
     .sky = palette::World4Sky, .accent = palette::World4Accent, .outline = palette::World4Outline,
     .enemySpawnRate = 61, .jetSpawnRate = 260, .jetMiniSpawnRate = 115, .jumpBootsSpawnRate = 95},
    {.scene = "World5", .nameId = "ID_WORLD_5", .next = "World6",
     .sky = palette::World5Sky, .accent = palette::World5Accent, .outline = palette::World5Outline,
     .enemySpawnRate = 58, .jetSpawnRate = 270, .jetMiniSpawnRate = 120, .jumpBootsSpawnRate = 100},
    {.scene = "World6", .nameId = "ID_WORLD_6", .next = "World7",
     .sky = palette::World6Sky, .accent = palette::World6Accent, .outline = palette::World6Outline,
     .enemySpawnRate = 55, .jetSpawnRate = 280, .jetMiniSpawnRate = 125, .jumpBootsSpawnRate = 105},
    {.scene = "World7", .nameId = "ID_WORLD_7", .next = "World8",
     .sky = palette::World7Sky, .accent = palette::Sun, .outline = palette::World7Outline,
     .enemySpawnRate = 52, .jetSpawnRate = 290, .jetMiniSpawnRate = 130, .jumpBootsSpawnRate = 110},
    {.scene = "World8", .nameId = "ID_WORLD_8", .next = "World1",
     .sky = palette::World8Sky, .accent = palette::World8Accent, .outline = palette::World8Outline,
     .enemySpawnRate = 50, .jetSpawnRate = 300, .jetMiniSpawnRate = 135, .jumpBootsSpawnRate = 115},
};

GameObject* PortalTemplate(eng::Scene& s, const WorldTheme& w) {
  GameObject* portal = s.CreateTemplate("Portal");
  GameObject* body = s.CreateObject("Body", portal->transform());
  auto* sprite = body->AddComponent<eng::SpriteRenderer>();
  sprite->sprite = Sprite(*sprite, paths::effects::Portal);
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
  eng::Image* arrow = Picture(s, hud, "Arrow", paths::effects::Arrow, {56, 56});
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
PanelButton AddPanelButton(eng::Scene& s, GameObject* parent, const char* name, std::string_view sprite,
                           eng::Vector2 size, const char* textKey, std::string_view iconSprite, int fontSize,
                           eng::Color textColor) {
  GameObject* o = s.CreateObject(name, parent->transform());
  auto* look = o->AddComponent<eng::Image>();
  look->sprite = Sprite(*look, sprite);
  look->size = size;
  auto* button = o->AddComponent<eng::Button>();
  GameObject* row = s.CreateObject("Row", o->transform());
  eng::HorizontalStack(row, {.spacing = 12});
  eng::AnchorTo(row, eng::Anchor::Center, {0, 4});  // the art's face sits above its shadow
  eng::Image* icon = nullptr;
  if (!iconSprite.empty()) {
    icon = s.CreateObject("Icon", row->transform())->AddComponent<eng::Image>();
    icon->sprite = Sprite(*icon, iconSprite);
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
  PanelButton resume = AddPanelButton(s, buttons, objects::ContinueButton.data(), paths::ui::ButtonYellow, {340, 98},
                                  "ID_CONTINUE", paths::RespawnAdsIcon.data(), 36, palette::Ink);
  // The second picture of the offer: a badge on the button's corner.
  auto* badge = s.CreateObject("Badge", resume.button->transform())->AddComponent<eng::Image>();
  badge->sprite = Sprite(*badge, paths::RespawnAdsIcon);
  badge->size = {44, 44};
  badge->plainWhenEmpty = false;
  badge->raycastTarget = false;
  eng::AnchorTo(badge, eng::Anchor::TopRight, eng::Anchor::Center, {-16, -10});
  // With nothing to offer (no advertisement loaded, no life shield held) the pale button says why,
  // on the line kept for it under the scores.
  eng::Text* none = LocalizedLabel(s, noticeSlot, "NoOfferText", "ID_NO_CONTINUE", {400, 28}, 21);
  none->SetColor(palette::Brick);
  eng::AnchorTo(none, eng::Anchor::Center);
  eng::Set(*resume.button->gameObject()->AddComponent<DisabledNotice>(), DisabledNotice::noticeField,
           none->gameObject());
  PanelButton again = AddPanelButton(s, buttons, "PlayAgainButton", paths::ui::ButtonBlue, {300, 76}, "ID_PLAY_AGAIN",
                                     paths::ui::IconRetry, 28, palette::White);
  PanelButton menu = AddPanelButton(s, buttons, "MenuButton", paths::ui::Button, {300, 76}, "ID_MENU",
                                    paths::ui::IconHome, 28, palette::White);
  PanelButton watch = AddPanelButton(s, buttons, objects::WatchButton.data(), paths::ui::Button, {300, 76}, "ID_WATCH",
                                     paths::ui::IconPlay, 28, palette::White);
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
  eng::Button* button = RoundButton(s, canvas, "PauseButton", paths::ui::ButtonRound, paths::ui::IconPause, 76);
  eng::AnchorTo(button, eng::Anchor::TopRight, {-15, -84});
  button->gameObject()->AddComponent<BackButton>();
  button->gameObject()->AddComponent<HiddenWhileWatching>();

  GameObject* panel = s.CreateObject("PausePanel", canvas->transform());
  eng::Fill(panel);
  GameObject* shade = s.CreateObject("Shade", panel->transform());
  shade->AddComponent<eng::Image>()->SetColor({0.05f, 0.08f, 0.16f, 0.55f});
  eng::Fill(shade);
  eng::Image* card = Picture(s, panel, "Card", paths::ui::Panel, {420, 400});
  card->raycastTarget = true;
  eng::AnchorTo(card, eng::Anchor::Center, {0, 20});
  eng::VerticalStack(card, {.spacing = 26, .padding = {.top = 40}});
  eng::Text* title = LocalizedLabel(s, card->gameObject(), "Title", "ID_PAUSE", {380, 70}, 46);
  title->SetColor(palette::Ink);

  auto* pause = button->gameObject()->AddComponent<Pause>();
  eng::Set(*pause, Pause::pauseBackgroundField, panel);
  button->onClick.persistent.push_back(eng::CallTo(*pause, Pause::startPauseOp));
  eng::Button* resume = AddPanelButton(s, card->gameObject(), "ResumeButton", paths::ui::ButtonYellow, {340, 98},
                                       "ID_RESUME", paths::ui::IconPlay, 36, palette::Ink)
                            .button;
  resume->onClick.persistent.push_back(eng::CallTo(*pause, Pause::startPauseOp));
  resume->gameObject()->AddComponent<BackButton>();
  eng::Button* menu = AddPanelButton(s, card->gameObject(), "PauseMenuButton", paths::ui::Button, {300, 76}, "ID_MENU",
                                     paths::ui::IconHome, 28, palette::White)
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
  for (int stage = 2; stage <= 5; stage++) second->upcoming.push_back(Sprite(*second, paths::StageBackground(s.name(), stage)));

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
  eng::Image* scoreIcon = Picture(s, canvas, "ScoreIcon", paths::ui::IconScore, {38, 38});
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
  eng::Fill(s.CreateObject(std::string(objects::RunHud), canvas->transform()));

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
  cardImg->sprite = Sprite(*cardImg, paths::ui::Panel);
  cardImg->size = {460, 734};  // four buttons and the offer's notice under the scores
  eng::Anchored* cardPlace = eng::AnchorTo(card, eng::Anchor::Center, {0, -25});
  eng::VerticalStack(card, {.spacing = 30, .padding = {.top = 35}});
  eng::Text* title = LocalizedLabel(s, card, "Title", "ID_GAME_OVER", {400, 70}, 46);
  title->SetColor(palette::Ink);
  GameObject* scores = s.CreateObject("Scores", card->transform());
  eng::VerticalStack(scores, {.spacing = 5});
  eng::Text* endScore = Label(s, scores, "EndScore", {400, 60}, 38, eng::TextAnchor::MiddleCenter);
  endScore->SetColor(palette::Night);
  eng::Text* bestScore = Label(s, scores, "BestScore", {400, 50}, 30, eng::TextAnchor::MiddleCenter);
  bestScore->SetColor(palette::Sky);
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
