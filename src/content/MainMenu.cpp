// "MainMenu": the first scene. The character bounces on its platforms as in a run, under the logo;
// the play button starts a run and the round buttons under it open the menu's panels (settings,
// About), one at a time, each through its own OpenManu.
#include <memory>
#include <string>
#include <vector>

#include "content/Art.h"
#include "content/Progression.h"
#include "content/Scenes.h"
#include "content/SettingsPanel.h"
#include "content/Sounds.h"
#include "content/Story.h"
#include "content/StoryPanels.h"
#include "content/Templates.h"
#include "core/Contract.h"
#include "core/Platform.h"
#include "frontend/BackButton.h"
#include "frontend/BackKey.h"
#include "frontend/LanguageCheck.h"
#include "frontend/LocalizationText.h"
#include "frontend/Main.h"
#include "frontend/OpenManu.h"
#include "platform/anim/Animator.h"
#include "platform/core/Camera.h"
#include "platform/render/Layout.h"
#include "worlds/ChangeLevel.h"

namespace content {
namespace {

using eng::Vector2;
using eng::Vector3;
using P = eng::AnimProperty;

eng::AnimationTrack Track(std::string path, P property, std::vector<eng::Keyframe> keys) {
  return eng::AnimationTrack{std::move(path), property, std::move(keys)};
}

/// Both axes of a scale with the same keys.
void AddScale(std::vector<eng::AnimationTrack>& tracks, const std::string& path, const std::vector<eng::Keyframe>& keys) {
  tracks.push_back(Track(path, P::ScaleX, keys));
  tracks.push_back(Track(path, P::ScaleY, keys));
}

/// A state machine with a showing and a hiding clip, each followed by a rest ("Shown", "Hidden")
/// that keys nothing, so a group at rest is not written every frame (the figure's platforms would
/// otherwise be moved, for the physics, at every step).
std::shared_ptr<eng::AnimatorController> ShowHide(std::string_view show, float showLength,
                                                  std::vector<eng::AnimationTrack> showTracks, std::string_view hide,
                                                  float hideLength, std::vector<eng::AnimationTrack> hideTracks) {
  auto a = std::make_shared<eng::AnimatorController>();
  a->states.push_back({std::string(show), showLength, false, std::move(showTracks), {}});
  a->states.push_back({std::string(hide), hideLength, false, std::move(hideTracks), {}});
  a->states.push_back({"Shown", 1, true, {}, {}});
  a->states.push_back({"Hidden", 1, true, {}, {}});
  a->transitions.push_back({std::string(show), "Shown", {}, 1.0f});
  a->transitions.push_back({std::string(hide), "Hidden", {}, 1.0f});
  a->defaultState = "Shown";
  return a;
}

/// The figure's group slides out to the left, with a little wind-up, and comes back.
std::shared_ptr<const eng::AnimatorController> FigureController() {
  static const auto c = ShowHide(anims::ShowPlayer, 0.4f, {Track("", P::PositionX, {{0, -6.5f}, {0.28f, 0.3f}, {0.4f, 0}})},
                                 anims::HidePlayer, 0.35f, {Track("", P::PositionX, {{0, 0}, {0.1f, 0.35f}, {0.35f, -6.5f}})});
  return c;
}

/// The button group shrinks away into its centre and pops back.
std::shared_ptr<const eng::AnimatorController> ButtonsController() {
  static const auto c = [] {
    std::vector<eng::AnimationTrack> show, hide;
    AddScale(show, "", {{0, 0}, {0.22f, 1.06f}, {0.32f, 1}});
    AddScale(hide, "", {{0, 1}, {0.08f, 1.06f}, {0.25f, 0}});
    return ShowHide(anims::ShowButtons, 0.32f, std::move(show), anims::HideButtons, 0.25f, std::move(hide));
  }();
  return c;
}

/// A menu panel: the shade fades in and the card pops up, its close button last; hiding shrinks
/// them away and switches them off, so nothing of a hidden panel catches a press.
std::shared_ptr<const eng::AnimatorController> PanelController() {
  static const auto c = [] {
    constexpr float kShade = 0.55f;
    std::vector<eng::AnimationTrack> show, hide;
    for (const char* part : {"Shade", "Card", "CloseButton"}) {
      show.push_back(Track(part, P::Active, {{0, 1}}));
      hide.push_back(Track(part, P::Active, {{0, 1}, {0.25f, 0}}));
    }
    show.push_back(Track("Shade", P::ColorA, {{0, 0}, {0.25f, kShade}}));
    AddScale(show, "Card", {{0, 0.3f}, {0.2f, 1.05f}, {0.3f, 1}});
    AddScale(show, "CloseButton", {{0, 0}, {0.22f, 0}, {0.32f, 1.15f}, {0.38f, 1}});
    hide.push_back(Track("Shade", P::ColorA, {{0, kShade}, {0.25f, 0}}));
    AddScale(hide, "Card", {{0, 1}, {0.07f, 1.04f}, {0.25f, 0.2f}});
    AddScale(hide, "CloseButton", {{0, 1}, {0.1f, 0}});
    auto a = ShowHide(anims::ShowMenu, 0.38f, std::move(show), anims::HideMenu, 0.25f, std::move(hide));
    a->defaultState = std::string(anims::ShowMenu);
    return a;
  }();
  return c;
}

/// A menu platform: bounces the character like any other, with no dust and no dip.
GameObject* MenuPlatform(eng::Scene& s, GameObject* group, GameObject* platformTemplate, Vector3 at) {
  GameObject* p = PlaceCopy(s, platformTemplate, at);
  eng::Set(*p->GetComponent<Platform>(), Platform::isMenuField, true);
  p->transform()->SetParent(group->transform());
  return p;
}

/// The character on its platform, with two more platforms around it, in a group that slides out
/// of view while a panel is open.
GameObject* BuildFigure(eng::Scene& s, const RunTemplates& t) {
  GameObject* group = s.CreateObject("PlayerJumping");
  group->AddComponent<eng::Animator>()->controller = FigureController();
  // The platform's slab sits at -1.2: the highest bounce stays under the logo, the platform over
  // the buttons.
  MenuPlatform(s, group, t.standard, {0, -1.34f, 0});
  MenuPlatform(s, group, t.slime[0], {-1.75f, 0.35f, 0});
  GameObject* right = MenuPlatform(s, group, t.tapering, {1.8f, -0.35f, 0});
  // A crystal waiting on the right-hand platform, as the generator would leave one.
  s.Instantiate(*t.crystal, {1.8f, -0.02f, 0})->transform()->SetParent(right->transform());
  GameObject* player = BuildCharacter(s, t, {0, 0.2f, 0}, {.mainMenu = true});
  player->transform()->SetParent(group->transform());
  return group;
}

/// Makes the close button of the panel template `panel` the one a back press presses.
GameObject* BackClosable(GameObject* panel) {
  if (eng::Transform* close = panel->transform()->Find(objects::CloseButton))
    if (!close->gameObject()->GetComponent<BackButton>()) close->gameObject()->AddComponent<BackButton>();
  return panel;
}

/// The About panel: the game's name, its version and what it is made with.
GameObject* BuildAboutPanel(eng::Scene& s) {
  const Vector2 card{440, 697};  // Ui/PanelTall's shape
  GameObject* panel = s.CreateTemplate("AboutPanel");
  eng::Fill(panel);
  GameObject* shade = s.CreateObject("Shade", panel->transform());
  shade->AddComponent<eng::Image>()->SetColor({palette::Ink.r, palette::Ink.g, palette::Ink.b, 0.55f});
  eng::Fill(shade);

  eng::Image* cardImage = Picture(s, panel, "Card", paths::ui::PanelTall, card);
  cardImage->raycastTarget = true;  // a press on the card is not a press on what lies under it
  cardImage->rasteriseUnscaled = true;  // it pops in by a scale: one picture, stretched
  GameObject* body = cardImage->gameObject();
  eng::AnchorTo(body, eng::Anchor::Center, {0, 10});
  eng::VerticalStack(body, {.spacing = 16, .padding = {.top = 70, .bottom = 40}, .justify = eng::Align::Center});
  eng::Image* header = Picture(s, body, "Header", paths::ui::Header, {320, 69});
  eng::AnchorTo(header, eng::Anchor::Top, {0, 28});
  eng::Text* title = LocalizedLabel(s, header->gameObject(), "Title", "ID_ABOUT", {280, 50}, 30);
  title->outline = 2;
  eng::AnchorTo(title, eng::Anchor::Center, {0, 6});

  Picture(s, body, "Character", paths::DefaultPlayer, {107, 120});
  eng::Text* name = Label(s, body, "Name", {380, 72}, 60, eng::TextAnchor::MiddleCenter);
  name->SetText("Orvanta");
  name->SetColor(palette::Ink);
  // "Version 0.1.0": the word in the player's language and the number, one line centred as a whole.
  eng::Text* version = LocalizedLabel(s, body, "Version", "ID_VERSION", {380, 44}, 30);
  eng::Set(*version->gameObject()->GetComponent<LocalizationText>(), LocalizationText::suffixField,
           std::string(" ") + ORVANTA_VERSION);
  version->SetColor(palette::Night);
  eng::Text* made = Label(s, body, "MadeWith", {360, 80}, 26, eng::TextAnchor::MiddleCenter);
  made->SetText("Made with SDL2, Box2D and SQLite");
  made->SetColor(palette::Night);
  eng::Text* thanks = LocalizedLabel(s, body, "Thanks", "ID_THANKS", {380, 50}, 30);
  thanks->SetColor(palette::Sky);

  // The close button is the panel's own child (the opener looks for it there), on the card's
  // top-right corner.
  eng::Button* close = RoundButton(s, panel, std::string(objects::CloseButton).c_str(), paths::ui::ButtonRoundRed,
                                   paths::ui::IconClose, 84);
  eng::AnchorTo(close, eng::Anchor::Center, {card.x / 2 - 14, 10 + card.y / 2 - 14});

  panel->AddComponent<eng::Animator>()->controller = PanelController();
  return BackClosable(panel);
}

/// The round buttons under the play button: five to a row across the portrait screen.
constexpr float kPanelButton = 84;

/// What the round buttons under the play button need to open their panels.
struct PanelButtons {
  eng::Scene& scene;
  GameObject* row;
  eng::Animator* figure;
  eng::Animator* buttons;

  /// One more round button in the row, opening the panel copied from `panelTemplate`.
  eng::Button* Add(const char* name, std::string_view face, std::string_view icon, GameObject* panelTemplate) const {
    eng::Button* button = RoundButton(scene, row, name, face, icon, kPanelButton);
    auto* opener = button->gameObject()->AddComponent<OpenManu>();
    eng::Set(*opener, OpenManu::playerJumpingField, figure);
    eng::Set(*opener, OpenManu::buttonsField, buttons);
    button->onClick.persistent.push_back(eng::CallTo(*opener, OpenManu::menuOpenOp, panelTemplate));
    return button;
  }
};

}  // namespace

void BuildMainMenu(eng::Scene& s) {
  // The game starts here: Main drops a life shield held from before and sets the clock, the frame
  // rate and the screen's sleep.
  s.CreateObject("Main")->AddComponent<Main>();
  AddSoundManager(s);
  s.CreateObject("LanguageCheck")->AddComponent<LanguageCheck>();
  // Back (Escape, a phone's back key) closes the open panel, or leaves the game.
  s.CreateObject("BackKey")->AddComponent<BackKey>();
  RunTemplates t = BuildRunTemplates(s);

  BuildBackdrop(s, paths::StageBackground(scenes::World1, 1));
  GameObject* camera = BuildCamera(s, 0, false);
  camera->GetComponent<eng::Camera>()->backgroundColor = FindWorld(scenes::World1)->sky;
  GameObject* figure = BuildFigure(s, t);

  GameObject* canvas = BuildCanvas(s);
  eng::AnchorTo(Picture(s, canvas, "Logo", paths::ui::Logo, {480, 180}), eng::Anchor::Top, {0, -36});

  // The buttons, stacked up from the bottom edge: play, and under it a row of round buttons, one
  // per panel.
  GameObject* group = s.CreateObject("Buttons", canvas->transform());
  auto* groupAnimator = group->AddComponent<eng::Animator>();
  groupAnimator->controller = ButtonsController();
  eng::AnchorTo(group, eng::Anchor::Bottom, {0, 64});
  eng::VerticalStack(group, {.spacing = 30});
  eng::Image* play = Picture(s, group, std::string(objects::PlayButton).c_str(), paths::ui::ButtonYellow, {330, 110});
  play->raycastTarget = true;
  eng::AnchorTo(Picture(s, play->gameObject(), "Icon", paths::ui::IconPlay, {76, 76}), eng::Anchor::Center, {4, 5});
  auto* playLevel = play->gameObject()->AddComponent<ChangeLevel>();
  play->gameObject()->AddComponent<eng::Button>()->onClick.persistent.push_back(
      eng::CallTo(*playLevel, ChangeLevel::changeLocationOp));
  GameObject* row = s.CreateObject("Panels", group->transform());
  eng::HorizontalStack(row, {.spacing = 16});
  const PanelButtons panels{s, row, figure->GetComponent<eng::Animator>(), groupAnimator};
  panels.Add("SettingsButton", paths::ui::ButtonRound, paths::ui::IconSettings, BackClosable(BuildSettingsPanel(s)));
  // The album shows a little photo frame, the diary a page.
  eng::Button* album = panels.Add("AlbumButton", paths::ui::ButtonRoundBlue, paths::ui::PhotoFrame, BackClosable(BuildAlbumPanel(s)));
  eng::Image* frame = album->transform()->Find("Icon")->gameObject()->GetComponent<eng::Image>();
  frame->preserveAspect = true;
  // A little meadow in the frame's hole (480 x 360 of the frame's 520 x 450, 25 px above its middle).
  const float inFrame = frame->size.x / 520;
  eng::Image* snapshot = Picture(s, frame->gameObject(), "Photo", paths::Photo(scenes::World1), {480 * inFrame, 360 * inFrame});
  snapshot->transform()->SetLocalPosition({0, 25 * inFrame, 0});
  snapshot->rasteriseUnscaled = true;
  panels.Add("HistoryButton", paths::ui::ButtonRoundBlue, paths::ui::IconNewPage, BackClosable(BuildHistoryPanel(s)));
  // The best scores: a star on the green face.
  eng::Button* best = panels.Add("BestScoreButton", paths::ui::ButtonRound, "", BackClosable(BuildBestScorePanel(s)));
  GameObject* starPlace = best->transform()->Find("Icon")->gameObject();
  starPlace->GetComponent<eng::Image>()->plainWhenEmpty = false;
  eng::Text* star = Label(s, starPlace, "Star", {kPanelButton, kPanelButton}, 50, eng::TextAnchor::MiddleCenter);
  star->SetText("\u2605");
  star->SetColor(palette::White);
  star->outline = 2;
  star->outlineColor = palette::WithAlpha(palette::Ink, 0.5f);
  panels.Add("AboutButton", paths::ui::ButtonRoundBlue, paths::ui::IconInfo, BuildAboutPanel(s));
  // Progress, in a row of its own: the achievement cards, the shop and the share button.
  GameObject* progress = s.CreateObject("Progress", group->transform());
  eng::HorizontalStack(progress, {.spacing = 28});
  const PanelButtons progressPanels{s, progress, panels.figure, panels.buttons};
  auto animated = [](GameObject* panel) {
    panel->AddComponent<eng::Animator>()->controller = PanelController();
    return BackClosable(panel);
  };
  progressPanels.Add("AchievementsButton", paths::ui::ButtonRound, paths::AchievementSprite(achievements::TotalPointsEarned), animated(BuildAchievementsPanel(s)));
  progressPanels.Add("ShopButton", paths::ui::ButtonRoundBlue, paths::ui::CrystalIcon, animated(BuildShopPanel(s)));
  AddShareButton(s, progress, kPanelButton, /*lastWorldPlayed=*/true);  // as large as every other round button
  AddServices(s);
  AddStartRadio(s);  // the story's first words, over the menu, until they have been heard once
}

}  // namespace content
