// The story's radio messages and the tutorial's hints, as the scenes carry them.
#include "content/Story.h"

#include <string>
#include <vector>

#include "content/Art.h"
#include "content/Scenes.h"
#include "core/Contract.h"
#include "frontend/BackButton.h"
#include "platform/core/Engine.h"
#include "platform/core/InputState.h"
#include "platform/physics/Physics.h"
#include "platform/render/Button.h"
#include "platform/render/Canvas.h"
#include "platform/render/Image.h"
#include "platform/render/Layout.h"
#include "platform/render/Text.h"
#include "worlds/Radio.h"
#include "worlds/StartRadio.h"
#include "worlds/Tutorial.h"
#include "worlds/TutorialZone.h"

namespace content {
namespace {

constexpr const char* kStartPages[] = {"ID_RADIO_START_1", "ID_RADIO_START_2", "ID_RADIO_START_3"};
constexpr const char* kEndPages[] = {"ID_RADIO_END_1", "ID_RADIO_END_2", "ID_RADIO_END_3"};
constexpr const char* kHistoryPages[] = {"ID_HISTORY_1", "ID_HISTORY_2", "ID_HISTORY_3", "ID_HISTORY_4",
                                         "ID_HISTORY_5", "ID_HISTORY_6", "ID_HISTORY_7", "ID_HISTORY_8"};

/// One lesson of the tutorial: its text and its picture, and the text where no tilt sensor steers
/// (the desktop: keys or the mouse steer, a click or Space shoots).
struct Lesson {
  const char* text;
  std::string_view picture;
  const char* withoutTilt = nullptr;
};
constexpr Lesson kLessons[] = {
    {"ID_TUTORIAL_1", paths::ui::HintTilt, "ID_TUTORIAL_1_DESKTOP"},
    {"ID_TUTORIAL_2", paths::ui::HintBounce},
    {"ID_TUTORIAL_3", paths::ui::HintTap, "ID_TUTORIAL_3_DESKTOP"},
    {"ID_TUTORIAL_4", paths::ui::HintPickup},
    {"ID_TUTORIAL_5", paths::ui::HintPortal},
};
// Passing marker n brings lesson n + 1. The climb starts at 0; the first lessons come early, one
// after another, and the portal's just before portals can appear: the generator's 400th platform
// stands about 630 up (a little more or less with each seed).
constexpr float kMarkerHeights[] = {8, 25, 60, 600};

// The radio's card (Ui/RadioPanel): 480 x 300, its header band above y 76, the cream text area below.
constexpr eng::Vector2 kCardSize{480, 300};
constexpr eng::Vector2 kPageSize{436, 170};
constexpr int kPageFont = 25;

}  // namespace

std::span<const char* const> StartRadioPages() { return kStartPages; }
std::span<const char* const> EndRadioPages() { return kEndPages; }
std::span<const char* const> HistoryPages() { return kHistoryPages; }
std::span<const float> TutorialMarkerHeights() { return kMarkerHeights; }

GameObject* RadioTemplate(eng::Scene& s, const char* name, std::span<const char* const> pages,
                          const RadioStyle& style) {
  GameObject* panel = s.CreateTemplate(name);
  eng::Fill(panel);
  // The whole screen takes the tap: nothing under the message can be pressed while it is up.
  GameObject* tap = s.CreateObject(std::string(objects::RadioTap), panel->transform());
  auto* shade = tap->AddComponent<eng::Image>();
  shade->SetColor({0.05f, 0.08f, 0.16f, style.tutorial ? 0.35f : 0.55f});
  eng::Fill(tap);
  auto* button = tap->AddComponent<eng::Button>();
  // Back over a message is a tap on it (read on, or close on the last page), never the menu's or
  // the run's back under it.
  tap->AddComponent<BackButton>();

  eng::Image* card = Picture(s, panel, "Card", paths::ui::RadioPanel, kCardSize);
  card->plainWhenEmpty = false;
  eng::AnchorTo(card, eng::Anchor::Center, {0, style.picture.empty() ? 40.0f : -110.0f});
  // The radio itself, on the header band's left.
  eng::Image* radio = Picture(s, card->gameObject(), "Radio", paths::ui::Radio, {96, 96});
  radio->plainWhenEmpty = false;
  eng::AnchorTo(radio, eng::Anchor::TopLeft, eng::Anchor::Center, {58, -22});
  if (!style.picture.empty()) {
    eng::Image* lesson = Picture(s, card->gameObject(), "Lesson", style.picture, {240, 240});
    lesson->plainWhenEmpty = false;
    lesson->preserveAspect = true;
    eng::AnchorTo(lesson, eng::Anchor::Top, eng::Anchor::Bottom, {0, 10});
  }

  std::vector<eng::Ref<GameObject>> texts;
  for (size_t i = 0; i < pages.size(); i++) {
    const std::string pageName = "Page" + std::to_string(i + 1);
    eng::Text* page = LocalizedLabel(s, card->gameObject(), pageName.c_str(), pages[i], kPageSize, kPageFont);
    page->SetColor(palette::Ink);
    eng::AnchorTo(page, eng::Anchor::Top, {0, -84});
    page->gameObject()->SetActive(i == 0);
    texts.emplace_back(page->gameObject());
  }
  eng::Text* tapInfo = Label(s, card->gameObject(), "TapInfo", {436, 36}, 22, eng::TextAnchor::MiddleCenter);
  tapInfo->SetColor(palette::Sky);
  eng::AnchorTo(tapInfo, eng::Anchor::Bottom, {0, 16});
  tapInfo->gameObject()->SetActive(false);

  auto* behaviour = panel->AddComponent<Radio>();
  eng::Set(*behaviour, Radio::textsField, texts);
  eng::Set(*behaviour, Radio::tapInfoField, tapInfo);
  eng::Set(*behaviour, Radio::prefsField, std::string(style.prefs));
  eng::Set(*behaviour, Radio::isTutorialField, style.tutorial);
  button->onClick.persistent.push_back(eng::CallTo(*behaviour, Radio::changeTextOp));
  return panel;
}

void AddStartRadio(eng::Scene& s) {
  GameObject* message = RadioTemplate(s, "StartInfo", kStartPages, {.prefs = keys::StartInfo.name, .tutorial = false, .picture = {}});
  eng::Set(*s.CreateObject("StartRadio")->AddComponent<StartRadio>(), StartRadio::startInfoField, message);
}

GameObject* ClosingRadioTemplate(eng::Scene& s) { return RadioTemplate(s, "EndRadio", kEndPages, {}); }

void AddTutorial(eng::Scene& s, GameObject* canvas, GameObject* player) {
  std::vector<eng::Ref<GameObject>> hints;
  for (size_t i = 0; i < std::size(kLessons); i++) {
    const std::string name = "Hint" + std::to_string(i + 1);
    const Lesson& lesson = kLessons[i];
    const char* page[] = {lesson.withoutTilt && !s.engine().context().input().hasTiltSensor() ? lesson.withoutTilt : lesson.text};
    hints.emplace_back(RadioTemplate(s, name.c_str(), page, {.prefs = {}, .tutorial = true, .picture = kLessons[i].picture}));
  }
  auto* tutorial = s.CreateObject("Tutorial")->AddComponent<Tutorial>();
  eng::Set(*tutorial, Tutorial::canvasField, canvas);
  eng::Set(*tutorial, Tutorial::tutorialsField, hints);

  // The markers: bands across the whole width, so the climb cannot pass beside one. Tall enough
  // that a jet pack's speed cannot skip one between two physics steps.
  for (size_t i = 0; i < std::size(kMarkerHeights); i++) {
    GameObject* marker = s.CreateObject("TutorialMarker" + std::to_string(i + 1));
    marker->tag = tags::TutorialZone;
    marker->transform()->SetPosition({0, kMarkerHeights[i], 0});
    auto* band = marker->AddComponent<eng::BoxCollider2D>();
    band->size = {40, 1.0f};
    band->isTrigger = true;
  }
  if (player) player->AddComponent<TutorialZone>();
}

}  // namespace content
