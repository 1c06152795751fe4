// Radio messages, the first-start message and the tutorial's hints: the radios as the game builds
// them, on small scenes, and the menu and tutorial markers as a player meets them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "TestEngine.h"
#include "content/Content.h"
#include "content/Scenes.h"
#include "content/Story.h"
#include "core/Contract.h"
#include "core/EventManager.h"
#include "frontend/BackKey.h"
#include "frontend/CVSParser.h"
#include "frontend/LocalizationText.h"
#include "platform/core/Camera.h"
#include "platform/core/FrameEvents.h"
#include "platform/core/InputState.h"
#include "platform/core/Time.h"
#include "platform/input/Device.h"
#include "platform/physics/Physics.h"
#include "platform/render/Canvas.h"
#include "platform/render/Text.h"
#include "play/Systems.h"
#include "worlds/Radio.h"
#include "worlds/Tutorial.h"
#include "worlds/TutorialZone.h"

namespace {

using eng::GameObject;

GameObject* Below(GameObject* root, std::string_view name) {
  if (root->name == name) return root;
  for (eng::Transform* child : root->transform()->children())
    if (GameObject* found = Below(child->gameObject(), name)) return found;
  return nullptr;
}

/// The live (not template) objects named `name`, their end not asked for.
int Live(eng::Scene& s, std::string_view name) {
  int n = 0;
  for (auto& o : s.objects()) n += o->name == name && !o->isTemplate() && !o->destroyQueued();
  return n;
}

std::string Text(eng::Engine& engine, const char* id) { return CVSParser::Of(engine).GetTextFromId(id, 0); }

/// One radio built as the game builds its messages, shown on a canvas.
struct Shown {
  explicit Shown(std::vector<const char*> ids, content::RadioStyle style) {
    t.context().time().SetTimeScale(1);
    GameObject* tmpl = nullptr;
    t.Load([&](eng::Scene& s) {
      content::BuildCanvas(s);
      tmpl = content::RadioTemplate(s, "Message", ids, style);
    });
    message = t.scene().Instantiate(*tmpl);
    message->transform()->SetParent(t.scene().Find(objects::Canvas)->transform(), false);
    radio = message->GetComponent<Radio>();
    tapInfo = Below(message, "TapInfo")->GetComponent<eng::Text>();
    for (size_t i = 0; i < ids.size(); i++) pages.emplace_back(Below(message, "Page" + std::to_string(i + 1)));
    t.Frames(1);
  }
  ~Shown() { t.context().time().SetTimeScale(1); }
  bool open() { return Live(t.scene(), "Message") == 1; }
  int pageShown() {
    int shown = -1;
    for (size_t i = 0; i < pages.size(); i++)
      if (pages[i]->activeSelf()) shown = shown == -1 ? static_cast<int>(i) : -2;  // -2: more than one
    return shown;
  }
  bool hintShown() { return tapInfo->gameObject()->activeSelf(); }
  /// A tap, then the frame that acts on it.
  void Tap() {
    if (radio.Get()) radio->ChangeText();
    t.Frames(1);
  }

  TestEngine t;
  GameObject* message = nullptr;
  eng::Ref<Radio> radio;
  eng::Text* tapInfo = nullptr;
  std::vector<GameObject*> pages;
};

constexpr int kStand = 180;  // frames of a story page's 3 seconds

// A story radio takes each tap only once its page has stood 3 seconds; a tutorial radio takes
// every tap at once. Each turns page by page, shows the close hint on the last, and closes on the
// tap after it, storing its key if it has one.
TEST(Radio, TurnsItsPagesAndClosesInBothModes) {
  struct Case {
    const char* name;
    int pages;
    bool tutorial;
    const char* prefs;
  } cases[] = {
      {"one-page story", 1, false, "SeenOne"}, {"two-page story", 2, false, ""}, {"three-page story", 3, false, "StartInfo"},
      {"one-page hint", 1, true, ""},          {"two-page hint", 2, true, "SeenHint"},
  };
  const char* ids[] = {"ID_RADIO_START_1", "ID_RADIO_START_2", "ID_RADIO_START_3"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Shown r(std::vector<const char*>(ids, ids + c.pages), {.prefs = c.prefs, .tutorial = c.tutorial, .picture = {}});
    if (c.tutorial) r.t.context().time().SetTimeScale(0);  // the hint that showed it paused the game
    for (int page = 0; page < c.pages; page++) {
      SCOPED_TRACE("page " + std::to_string(page + 1));
      EXPECT_EQ(r.pageShown(), page);
      EXPECT_EQ(r.tapInfo->text(), Text(*r.t.engine, page == c.pages - 1 ? "ID_TAP_TO_CLOSE" : "ID_TAP_TO_NEXT"));
      if (!c.tutorial) {
        EXPECT_FALSE(r.hintShown());
        r.t.Frames(kStand - 8);
        r.Tap();  // just short of 3 seconds: not taken
        EXPECT_EQ(r.pageShown(), page);
        EXPECT_TRUE(r.open());
        EXPECT_FALSE(r.hintShown());
        r.t.Frames(8);
      }
      EXPECT_TRUE(r.hintShown());
      r.Tap();
    }
    EXPECT_FALSE(r.open()) << "the tap after the last page closes it";
    EXPECT_EQ(r.t.scene().Find("Message"), nullptr);
    if (*c.prefs) {
      EXPECT_EQ(r.t.store.GetInt(c.prefs), 1);
    }
    EXPECT_EQ(r.t.store.HasKey(keys::StartInfo), std::string(c.prefs) == keys::StartInfo.name) << "only its own key";
    EXPECT_EQ(r.t.context().time().timeScale(), 1.0f) << "a hint closing sets the game going, a story leaves it running";
  }
}

TEST(Radio, AStoryPageStandsInGameTimeAndAPausedGameHoldsIt) {
  Shown r({"ID_RADIO_END_1", "ID_RADIO_END_2"}, {});
  r.t.context().time().SetTimeScale(0);
  r.t.Frames(kStand * 2);
  r.Tap();
  EXPECT_EQ(r.pageShown(), 0) << "no game time has passed";
  r.t.context().time().SetTimeScale(1);
  r.t.Frames(kStand + 1);
  r.Tap();
  EXPECT_EQ(r.pageShown(), 1);
  r.Tap();
  EXPECT_EQ(r.pageShown(), 1) << "the new page stands its 3 seconds too";
}

// The bot finds the radio that is up in this list: it holds a radio exactly while it is shown
// (never the template it came from), and lets go once it is hidden, closed or its scene ends.
TEST(Radio, IsListedAsEnabledExactlyWhileItIsUp) {
  auto listed = [](const Radio* r) {
    const auto& all = Radio::enabledRadios(r->engine());
    return std::count(all.begin(), all.end(), r);
  };
  Shown r({"ID_RADIO_END_1"}, {.prefs = "", .tutorial = true, .picture = {}});
  ASSERT_EQ(Radio::enabledRadios(*r.t.engine).size(), 1u);
  EXPECT_EQ(listed(r.radio.Get()), 1);
  r.message->SetActive(false);
  EXPECT_EQ(listed(r.radio.Get()), 0) << "hidden";
  r.message->SetActive(true);
  r.radio->SetEnabled(false);
  EXPECT_EQ(listed(r.radio.Get()), 0) << "disabled";
  r.radio->SetEnabled(true);
  EXPECT_EQ(listed(r.radio.Get()), 1);
  r.Tap();
  EXPECT_FALSE(r.open());
  EXPECT_TRUE(Radio::enabledRadios(*r.t.engine).empty()) << "closed";
  Shown other({"ID_RADIO_END_1"}, {});
  EXPECT_EQ(listed(other.radio.Get()), 1);
  other.t.Load([](eng::Scene&) {});
  EXPECT_TRUE(Radio::enabledRadios(*other.t.engine).empty()) << "its scene ended";
}

// Content may leave a radio without pages: it then closes on its first taken tap.
TEST(Radio, WithNoPagesClosesOnItsFirstTap) {
  for (bool tutorial : {false, true}) {
    SCOPED_TRACE(tutorial ? "hint" : "story");
    Shown r({}, {.prefs = "Empty", .tutorial = tutorial, .picture = {}});
    EXPECT_EQ(r.tapInfo->text(), Text(*r.t.engine, "ID_TAP_TO_CLOSE"));
    if (!tutorial) r.t.Frames(kStand + 1);
    r.Tap();
    r.Tap();  // a second tap in its last frame does nothing more
    EXPECT_FALSE(r.open());
    EXPECT_EQ(r.t.store.GetInt("Empty"), 1);
  }
}

// Every page the radios show has a text in every language, and it fits its label.
TEST(Radio, EveryStoryPageFitsItsLabelInEveryLanguage) {
  Shown r({"ID_RADIO_START_1"}, {});
  CVSParser& table = CVSParser::Of(*r.t.engine);
  ASSERT_EQ(table.GetAvalibleLanguages().size(), 11u);
  eng::Text* label = r.pages[0]->GetComponent<eng::Text>();
  const int lines = static_cast<int>(std::floor(label->size.y / (label->fontSize * 1.35f)));
  std::vector<const char*> ids;
  for (auto* pages : {&content::StartRadioPages, &content::EndRadioPages})
    for (const char* id : (*pages)()) ids.push_back(id);
  const char* hints[] = {"ID_TUTORIAL_1", "ID_TUTORIAL_2", "ID_TUTORIAL_3", "ID_TUTORIAL_4", "ID_TUTORIAL_5",
                         "ID_TUTORIAL_1_DESKTOP", "ID_TUTORIAL_3_DESKTOP"};
  ids.insert(ids.end(), std::begin(hints), std::end(hints));
  for (const char* id : ids)
    for (int lang = 0; lang < 11; lang++) {
      const std::string text = table.GetTextFromId(id, lang);
      EXPECT_FALSE(text.empty()) << id << " in " << table.GetAvalibleLanguages()[lang];
      EXPECT_LE(static_cast<int>(eng::Text::LayoutLines(label->context(), text, label->fontSize, label->size.x).size()), lines)
          << id << " in " << table.GetAvalibleLanguages()[lang];
    }
}

// ---- The first-start message over the menu --------------------------------------------------

struct FirstStart : ::testing::Test {
  TestEngine t{3};
  void SetUp() override {
    t.context().frameEvents().Clear();
    t.context().time().SetTimeScale(1);
    play::InstallSystems(*t.engine, {});
    content::RegisterScenes(*t.engine);
  }
  void TearDown() override {
    t.context().frameEvents().Clear();
  }
  eng::Scene& scene() { return *t.engine->activeScene(); }
  void ClickOn(GameObject* o) {
    const eng::UiRect r = o->GetComponent<eng::UiElement>()->rect();
    t.context().frameEvents().PushClick(r.x + r.w / 2, r.y + r.h / 2);
    t.Frames(1);
  }
  /// The first-start message on the menu's canvas, or null.
  GameObject* Message() {
    GameObject* m = scene().Find("StartInfo");
    return m && m->transform()->parent() && m->transform()->parent()->gameObject()->name == objects::Canvas ? m : nullptr;
  }
};

// Shown over the menu at every start until it has been read to its end; while it is up, a press
// meant for the menu lands on the message.
TEST_F(FirstStart, TheMessageComesOverTheMenuUntilReadToItsEnd) {
  ASSERT_TRUE(t.engine->LoadSceneNow(scenes::MainMenu));
  t.Frames(30);
  ASSERT_NE(Message(), nullptr);
  ClickOn(scene().Find(objects::PlayButton));
  t.Frames(2);
  EXPECT_EQ(scene().name(), scenes::MainMenu) << "the message covers the play button";

  // Left after one page: it comes again at the next start.
  t.Frames(kStand);
  ClickOn(Below(Message(), std::string(objects::RadioTap)));
  EXPECT_EQ(Message()->GetComponent<Radio>()->count(), 1);
  ASSERT_TRUE(t.engine->LoadSceneNow(scenes::MainMenu));
  t.Frames(1);
  ASSERT_NE(Message(), nullptr);
  EXPECT_FALSE(t.store.HasKey(keys::StartInfo));

  const size_t pages = content::StartRadioPages().size();
  for (size_t page = 0; page < pages; page++) {
    t.Frames(kStand + 1);
    ClickOn(Below(Message(), std::string(objects::RadioTap)));
  }
  t.Frames(1);
  EXPECT_EQ(Message(), nullptr);
  EXPECT_EQ(t.store.Get(keys::StartInfo), 1);
  ASSERT_TRUE(t.engine->LoadSceneNow(scenes::MainMenu));
  t.Frames(1);
  EXPECT_EQ(Message(), nullptr) << "heard once: never again";
}

// Back while the message is up acts on the message: it never leaves the game from the menu under it.
TEST_F(FirstStart, BackOverTheMessageIsATapOnItNotTheMenusBack) {
  ASSERT_TRUE(t.engine->LoadSceneNow(scenes::MainMenu));
  t.Frames(30);
  ASSERT_NE(Message(), nullptr);
  auto* back = scene().FindObjectOfType<BackKey>();
  ASSERT_NE(back, nullptr);
  eng::Button* target = back->Target();
  ASSERT_NE(target, nullptr) << "with nothing to press, back would leave the game";
  EXPECT_EQ(target->gameObject(), Below(Message(), std::string(objects::RadioTap)));
}

// ---- The tutorial's hints ----------------------------------------------------------------------

/// A canvas, the tutorial with its hints and markers, and a climber that meets the markers.
struct TutorialScene {
  TutorialScene() {
    t.context().time().SetTimeScale(1);
  }
  ~TutorialScene() {
    t.context().time().SetTimeScale(1);
  }
  void Start() {
    if (!_physics) eng::AddPhysics(*t.engine, {0, 0});
    _physics = true;
    t.Load([&](eng::Scene& s) {
      GameObject* canvas = content::BuildCanvas(s);
      GameObject* climber = s.CreateObject("Climber");
      climber->tag = tags::Player;
      climber->transform()->SetPosition({0, 0, 0});
      auto* body = climber->AddComponent<eng::Rigidbody2D>();
      body->bodyType = eng::BodyType::Dynamic;  // a static marker meets only a moving body
      body->gravityScale = 0;
      climber->AddComponent<eng::CircleCollider2D>()->radius = 0.3f;
      content::AddTutorial(s, canvas, climber);
    });
    t.Frames(1);
  }
  /// The hints shown so far (live copies, in order of their number).
  std::vector<int> Hints() {
    std::vector<int> shown;
    for (int n = 1; n <= 6; n++)
      if (Live(t.scene(), "Hint" + std::to_string(n))) shown.push_back(n);
    return shown;
  }
  void CloseHints() {
    CloseHints(t.scene());
    t.Frames(1);
  }
  static void CloseHints(eng::Scene& scene) {
    std::vector<Radio*> radios;
    scene.FindObjectsOfType(radios);
    for (Radio* r : radios) r->ChangeText();
  }
  /// The climber moved to `y` and the physics given a few steps to notice.
  void ClimbTo(float y) {
    GameObject* climber = t.scene().Find("Climber");
    climber->transform()->SetPosition({0, y, 0});
    t.Frames(3);
  }
  int MarkersLeft() {
    std::vector<GameObject*> markers;
    t.scene().FindGameObjectsWithTag(tags::TutorialZone, markers);
    int n = 0;
    for (GameObject* m : markers) n += !m->destroyQueued();
    return n;
  }
  Tutorial* tutorial() { return t.scene().FindObjectOfType<Tutorial>(); }
  TestEngine t;
  bool _physics = false;
};

// Hint 1 at the start, hint n + 1 at the n-th marker, each once ever: a hint recorded in an earlier
// attempt (before a fall started the tutorial again) is passed over without a pause, and markers
// past the last hint change nothing.
TEST(Tutorial, ShowsEachHintOnceAtItsMarkerAndPausesForIt) {
  struct Case {
    const char* name;
    std::vector<int> seenBefore;  // TutorialCount keys already stored
    std::vector<std::vector<int>> shownAt;  // the hints up: at the start, then after each marker
  } cases[] = {
      {"first attempt", {}, {{1}, {2}, {3}, {4}, {5}}},
      {"hint 1 seen", {1}, {{}, {2}, {3}, {4}, {5}}},
      {"hints 1 and 2 seen", {1, 2}, {{}, {}, {3}, {4}, {5}}},
      {"all seen", {1, 2, 3, 4, 5}, {{}, {}, {}, {}, {}}},
  };
  const std::span<const float> heights = content::TutorialMarkerHeights();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TutorialScene s;
    for (int n : c.seenBefore) s.t.store.Set(keys::TutorialCount(n), 1);
    s.Start();
    ASSERT_EQ(heights.size() + 1, c.shownAt.size());
    for (size_t step = 0; step < c.shownAt.size(); step++) {
      SCOPED_TRACE("after marker " + std::to_string(step));
      if (step > 0) s.ClimbTo(heights[step - 1]);
      EXPECT_EQ(s.Hints(), c.shownAt[step]);
      EXPECT_EQ(s.t.context().time().timeScale(), c.shownAt[step].empty() ? 1.0f : 0.0f) << "paused while a hint is up";
      for (int n : c.shownAt[step]) EXPECT_EQ(s.t.store.Get(keys::TutorialCount(n)), 1);
      EXPECT_EQ(s.MarkersLeft(), static_cast<int>(heights.size() - step)) << "a passed marker is gone";
      s.CloseHints();
      EXPECT_EQ(s.t.context().time().timeScale(), 1.0f);
    }
    // One more marker than there are hints: nothing, and it is still used up.
    GameObject* extra = s.t.scene().CreateObject("Extra");
    extra->tag = tags::TutorialZone;
    extra->transform()->SetPosition({0, heights.back() + 10, 0});
    auto* band = extra->AddComponent<eng::BoxCollider2D>();
    band->size = {40, 1};
    band->isTrigger = true;
    s.t.Frames(1);
    s.ClimbTo(heights.back() + 10);
    EXPECT_EQ(s.Hints(), std::vector<int>{});
    EXPECT_EQ(s.t.context().time().timeScale(), 1.0f);
    EXPECT_EQ(s.tutorial()->tutorialsCount(), 6);
    EXPECT_EQ(s.MarkersLeft(), 0);
  }
}

// Where no tilt sensor steers (the desktop), the lessons on steering and shooting name the keys,
// the mouse and Space instead of tilting the phone and tapping its screen.
TEST(TutorialHints, NameTheKeysAndTheMouseWhereThereIsNoTiltSensor) {
  struct Case {
    bool sensor;
    const char* steer;
    const char* shoot;
  } cases[] = {{false, "ID_TUTORIAL_1_DESKTOP", "ID_TUTORIAL_3_DESKTOP"}, {true, "ID_TUTORIAL_1", "ID_TUTORIAL_3"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sensor);
    TutorialScene s;
    s.t.context().input().SetTiltSensor(c.sensor);
    s.Start();
    auto textsOf = [&](const char* hint) {
      for (auto& o : s.t.scene().objects())
        if (o->name == hint)
          if (auto* radio = o->GetComponent<Radio>()) {
            std::vector<std::string> keys;
            for (const auto& page : *eng::GetField<std::vector<eng::Ref<GameObject>>>(*radio, "_texts"))
              if (page.Get()) keys.push_back(page.Get()->GetComponent<LocalizationText>()->key);
            return keys;
          }
      return std::vector<std::string>{};
    };
    EXPECT_EQ(textsOf("Hint1"), std::vector<std::string>{c.steer});
    EXPECT_EQ(textsOf("Hint2"), std::vector<std::string>{"ID_TUTORIAL_2"});
    EXPECT_EQ(textsOf("Hint3"), std::vector<std::string>{c.shoot});
  }
}

// Only areas tagged "TutorialZone" count; the tutorial world puts its sensor on its player.
TEST(TutorialZone, CountsOnlyTaggedAreasAndIsOnTheTutorialsPlayer) {
  TutorialScene s;
  s.Start();
  s.CloseHints();
  GameObject* other = s.t.scene().CreateObject("Platformish");
  other->tag = tags::GreenPlatform;
  other->transform()->SetPosition({0, 3, 0});
  auto* box = other->AddComponent<eng::BoxCollider2D>();
  box->size = {40, 1};
  box->isTrigger = true;
  s.t.Frames(1);
  s.ClimbTo(3);
  EXPECT_EQ(s.tutorial()->tutorialsCount(), 2);
  EXPECT_FALSE(other->destroyQueued());

  TestEngine world;
  play::InstallSystems(*world.engine, {});
  content::RegisterScenes(*world.engine);
  ASSERT_TRUE(world.engine->LoadSceneNow(scenes::TutorialWorld));
  GameObject* player = world.scene().FindWithTag(tags::Player);
  ASSERT_NE(player, nullptr);
  EXPECT_NE(player->GetComponent<TutorialZone>(), nullptr);
  EXPECT_NE(world.scene().FindObjectOfType<Tutorial>(), nullptr);
  world.engine.reset();
}

// A fall in the tutorial starts it again in the frame whose end-of-run panel stops the clock:
// the new attempt must run, with or without a hint left to show.
TEST(Tutorial, AFallStartsItAgainRunning) {
  for (int seen : {0, 5}) {
    SCOPED_TRACE(std::to_string(seen) + " hints seen");
    TestEngine world;
    play::InstallSystems(*world.engine, {});
    content::RegisterScenes(*world.engine);
    for (int n = 1; n <= seen; n++) world.store.Set(keys::TutorialCount(n), 1);
    ASSERT_TRUE(world.engine->LoadSceneNow(scenes::TutorialWorld));
    world.Frames(2);
    TutorialScene::CloseHints(world.scene());
    // Nothing under the character: it falls out of the view.
    for (auto& o : world.scene().objects())
      if (o->GetComponent<eng::Collider2D>() && o->tag.find("Platform") != std::string::npos) o->SetActive(false);
    world.Frames(150);
    ASSERT_EQ(world.engine->scenesLoaded().size(), 2u) << "the fall started the tutorial again";
    EXPECT_EQ(world.context().time().timeScale(), 1.0f) << "hint 1, seen before the fall, does not pause it again";
    GameObject* player = world.scene().FindWithTag(tags::Player);
    ASSERT_NE(player, nullptr);
    const float y = player->transform()->position().y;
    world.Frames(30);
    EXPECT_NE(player->transform()->position().y, y) << "the character moves";
    world.engine.reset();
  }
}

}  // namespace
