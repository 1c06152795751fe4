// What the screens look like as rectangles and draw order: what covers what in a run, and the
// pieces of the panels that must keep clear of each other.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "TestEngine.h"
#include "content/Art.h"
#include "content/Progression.h"
#include "content/Scenes.h"
#include "core/Contract.h"
#include "core/EventManager.h"
#include "frontend/CVSParser.h"
#include "platform/core/Camera.h"
#include "platform/core/GameObject.h"
#include "platform/core/Resources.h"
#include "platform/core/Scene.h"
#include "platform/render/Button.h"
#include "platform/render/Canvas.h"
#include "platform/render/FontLibrary.h"
#include "platform/render/OffscreenTarget.h"
#include "platform/render/Sprite.h"
#include "platform/render/Text.h"
#include "play/Systems.h"

namespace {

using content::GameObject;

bool Overlap(const eng::UiRect& a, const eng::UiRect& b) {
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

/// The path of an object from its root, "Canvas/EndGamePanel/Card".
std::string PathOf(const eng::Transform* t) {
  std::string path = t->gameObject()->name;
  for (const eng::Transform* p = t->parent(); p; p = p->parent()) path = p->gameObject()->name + "/" + path;
  return path;
}

/// Every shown UI element of the scene with its path, in the order they draw (the last on top).
std::vector<std::pair<std::string, eng::UiElement*>> DrawOrder(const eng::Scene& s) {
  std::vector<std::pair<std::string, eng::UiElement*>> out;
  std::vector<eng::Canvas*> canvases;
  eng::CanvasesInDrawOrder(s, canvases);
  auto walk = [&](auto& self, const eng::Transform* t) -> void {
    if (!t->gameObject()->activeSelf()) return;
    if (auto* e = t->gameObject()->GetComponent<eng::UiElement>(); e && e->enabled()) out.emplace_back(PathOf(t), e);
    for (const eng::Transform* c : t->children()) self(self, c);
  };
  for (eng::Canvas* c : canvases) walk(walk, c->transform());
  return out;
}

GameObject* FindAny(const eng::Scene& s, std::string_view name) {
  for (auto& o : s.objects())
    if (o->name == name) return o.get();
  return nullptr;
}

struct RunScreen : ::testing::Test {
  TestEngine t;
  void SetUp() override {
    t.Load([](eng::Scene& s) { content::BuildWorld(s, *content::FindWorld(scenes::World1)); }, "World1");
  }
  /// A copy of the world's portal `above` units over the character.
  GameObject* PortalAbove(float above, float dx = 0) {
    GameObject* tpl = FindAny(t.scene(), "Portal");
    GameObject* player = t.scene().FindWithTag(tags::Player);
    EXPECT_TRUE(tpl && player);
    if (!tpl || !player) return nullptr;
    const eng::Vector3 p = player->transform()->position();
    return t.scene().Instantiate(*tpl, {p.x + dx, p.y + above, 0});
  }
};

// The panels, the new-best ribbon and the unlock banner come after the run's own lines (quests,
// crystals, the portal's arrow and label), so they cover those lines and never the other way.
TEST_F(RunScreen, PanelsRibbonAndBannersDrawOverTheRunsLines) {
  ASSERT_NE(PortalAbove(20), nullptr);
  t.Frames(2);
  for (const char* name : {"EndGamePanel", "NewBestRibbon", "PausePanel"}) {
    GameObject* o = FindAny(t.scene(), name);
    ASSERT_NE(o, nullptr) << name;
    o->SetActive(true);
  }
  EventManager::Of(*t.engine).SendAchievement("GreenPlatformJumps", 5000);  // unlocks: its banner shows
  t.Frames(1);
  const auto order = DrawOrder(t.scene());
  auto first = [&](std::string_view part) {
    for (size_t i = 0; i < order.size(); i++)
      if (order[i].first.find(part) != std::string::npos) return static_cast<int>(i);
    return -1;
  };
  auto last = [&](std::string_view part) {
    int found = -1;
    for (size_t i = 0; i < order.size(); i++)
      if (order[i].first.find(part) != std::string::npos) found = static_cast<int>(i);
    return found;
  };
  struct Case {
    const char* over;
    const char* under;
  } cases[] = {
      {"EndGamePanel/Card", "/Quests/"},   {"EndGamePanel/Card", "/Crystals/"}, {"NewBestRibbon", "/Quests/"},
      {"NewBestRibbon", "/Crystals/"},     {"PausePanel/Card", "/Quests/"},     {"EndGamePanel/Card", "Hud/Arrow"},
      {"EndGamePanel/Card", "Hud/Name"},   {"AchievementUnlock", "/Quests/"},   {"AchievementUnlock", "/Crystals/"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.over) + " over " + c.under);
    ASSERT_GE(first(c.over), 0);
    ASSERT_GE(last(c.under), 0);
    EXPECT_GT(first(c.over), last(c.under));
  }
}

// The arrow that announces a portal above sits at the view's top edge, where the quest lines are:
// wherever the line from the character leaves the view, the arrow stays off them.
TEST_F(RunScreen, ThePortalsArrowKeepsClearOfTheQuestLinesAndCrystals) {
  for (float dx : {-2.0f, 0.0f, 1.5f}) {
    SCOPED_TRACE(dx);
    SetUp();
    GameObject* portal = PortalAbove(20, dx);
    ASSERT_NE(portal, nullptr);
    t.Frames(3);
    GameObject* arrow = portal->transform()->Find("Hud")->Find("Arrow")->gameObject();
    ASSERT_TRUE(arrow->activeInHierarchy()) << "20 units above: announced";
    const eng::UiRect a = arrow->GetComponent<eng::UiElement>()->rect();
    for (const auto& [path, e] : DrawOrder(t.scene())) {
      if (path.find("/Quests/") == std::string::npos && path.find("/Crystals/") == std::string::npos) continue;
      EXPECT_FALSE(Overlap(a, e->rect())) << path;
    }
  }
}

// The three quest lines share one size, the largest at which the longest of them fits, and end
// clear of the crystal count beside them, in the wordy languages too.
TEST_F(RunScreen, QuestLinesShareOneSizeThatFitsAndKeepClearOfTheCrystals) {
  const char* texts[][3] = {
      {"Прыгай по замедляющим платформам 0 / 10", "Набери очки 1606 / 200000", "Растопчи монстров 0 / 10"},
      {"Springe auf langsame Plattformen 0 / 10", "Sammle Punkte 1606 / 200000", "Zertrample Monster 0 / 10"},
      {"Bounce on slow platforms 0 / 10", "Score points 1606 / 200000", "Stomp monsters 0 / 10"},
  };
  for (const auto& lines : texts) {
    SCOPED_TRACE(lines[0]);
    SetUp();
    t.Frames(2);
    GameObject* quests = t.scene().Find("Quests");
    ASSERT_NE(quests, nullptr);
    ASSERT_EQ(quests->transform()->children().size(), 3u);
    for (size_t i = 0; i < 3; i++)
      quests->transform()->children()[i]->gameObject()->GetComponent<eng::Text>()->SetText(lines[i]);
    t.Frames(1);
    const eng::UiRect icon = t.scene().Find("Crystals")->transform()->Find("Icon")->gameObject()->GetComponent<eng::UiElement>()->rect();
    int size = -1;
    for (eng::Transform* child : quests->transform()->children()) {
      auto* line = child->gameObject()->GetComponent<eng::Text>();
      if (size < 0) size = line->fontSize;
      EXPECT_EQ(line->fontSize, size) << line->text();
      const eng::UiRect r = line->rect();
      EXPECT_LE(eng::Text::LineWidth(t.engine->context(), line->text(), line->fontSize), r.w) << line->text();
      EXPECT_LE(r.x + r.w + 12, icon.x) << "ends clear of the crystal";
    }
    EXPECT_GE(size, 14) << "still readable";
  }
}

}  // namespace

namespace {

/// A menu panel built by `build`, shown on a canvas of its own, laid out.
struct PanelScreen {
  TestEngine t;
  GameObject* panel = nullptr;
  explicit PanelScreen(GameObject* (*build)(eng::Scene&)) {
    t.Load([&](eng::Scene& s) {
      GameObject* canvas = content::BuildCanvas(s);
      panel = s.Instantiate(*build(s));
      panel->transform()->SetParent(canvas->transform(), false);
    });
    t.Frames(3);
  }
};

// The achievement rows fill the card between its corner sparkles: neither the first nor the last
// row runs into one.
TEST(AchievementsPanelLayout, NoRowRunsIntoACornerSparkle) {
  PanelScreen p(content::BuildAchievementsPanel);
  const eng::UiRect card = p.panel->transform()->Find("Card")->gameObject()->GetComponent<eng::UiElement>()->rect();
  const float side = card.w * content::panelTall::sparkleSide;
  const float top = card.h * content::panelTall::sparkleTop, bottom = card.h * content::panelTall::sparkleBottom;
  const eng::UiRect sparkles[] = {{card.x, card.y + card.h - top, side, top},
                                  {card.x + card.w - side, card.y + card.h - top, side, top},
                                  {card.x, card.y, side, bottom},
                                  {card.x + card.w - side, card.y, side, bottom}};
  eng::Transform* rows = p.panel->transform()->Find("Card")->Find("Cards");
  ASSERT_NE(rows, nullptr);
  ASSERT_EQ(rows->children().size(), 23u);
  for (eng::Transform* row : rows->children())
    for (eng::Transform* part : row->children()) {
      const eng::UiRect r = part->gameObject()->GetComponent<eng::UiElement>()->rect();
      for (const eng::UiRect& sparkle : sparkles) EXPECT_FALSE(Overlap(r, sparkle)) << row->gameObject()->name;
    }
}

}  // namespace

namespace {

struct MenuScreen : ::testing::Test {
  TestEngine t;
  void SetUp() override {
    play::InstallSystems(*t.engine, play::SystemOptions{});  // the panels animate in
    t.store.Set(keys::StartInfo, 1);
    t.Load(content::BuildMainMenu, "MainMenu");
    t.Frames(2);
  }
};

// The share button is one more round button of the menu's rows, as large as the others.
TEST_F(MenuScreen, EveryRoundButtonUnderPlayIsOneSize) {
  std::vector<float> sizes;
  for (const char* row : {"Panels", "Progress"})
    for (eng::Transform* b : t.scene().Find(row)->transform()->children()) {
      SCOPED_TRACE(b->gameObject()->name);
      auto* look = b->gameObject()->GetComponent<eng::UiElement>();
      ASSERT_NE(look, nullptr);
      EXPECT_EQ(look->size.x, look->size.y) << "round";
      sizes.push_back(look->size.x);
    }
  ASSERT_GE(sizes.size(), 8u);
  for (float size : sizes) EXPECT_EQ(size, sizes.front());
}

// The About panel's "Version 0.1.0" is one line, word and number together, centred on the card.
TEST_F(MenuScreen, TheAboutPanelsVersionLineIsCentredAsAWhole) {
  t.scene().Find("AboutButton")->GetComponent<eng::Button>()->Click();
  t.Frames(40);
  GameObject* version = t.scene().Find("Version");
  ASSERT_NE(version, nullptr);
  auto* line = version->GetComponent<eng::Text>();
  ASSERT_NE(line, nullptr) << "one label for the whole line";
  const std::string word = CVSParser::Of(*t.engine).GetTextFromId("ID_VERSION", 0);
  EXPECT_EQ(line->text().rfind(word + " ", 0), 0u) << line->text();
  EXPECT_GT(line->text().size(), word.size() + 1) << "the number follows the word";
  EXPECT_EQ(line->alignment, eng::TextAnchor::MiddleCenter);
  const eng::UiRect card = version->transform()->parent()->gameObject()->GetComponent<eng::UiElement>()->rect();
  const eng::UiRect r = line->rect();
  EXPECT_NEAR(r.x + r.w / 2, card.x + card.w / 2, 0.5f);
}

}  // namespace

namespace {

/// The heights of the diary page's ruled lines, in its picture's pixels from the top.
std::vector<float> RuledLines() {
  std::vector<float> rules;
  eng::Resources assets;
  const auto file = assets.Find("Ui/HistoryPage", eng::Sprite::Extensions());
  if (!file) return rules;
  std::ifstream in(*file);
  const std::string svg((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::regex rule(R"re(<rect x="44" y="([0-9.]+)" width="364" height="2")re");
  for (auto it = std::sregex_iterator(svg.begin(), svg.end(), rule); it != std::sregex_iterator(); ++it)
    rules.push_back(std::stof((*it)[1]));
  return rules;
}

// The diary's story stands on the page's ruled lines: every line's baseline just above a rule,
// none struck through by one.
TEST_F(MenuScreen, TheDiarysStoryStandsOnThePagesRuledLines) {
  if (eng::FontLibrary::Of(t.engine->context()).Count() == 0) GTEST_SKIP() << "no font installed";
  t.store.Set(keys::PortalJumps(keys::World(1)), 1);
  t.Load(content::BuildMainMenu, "MainMenu");
  t.Frames(2);
  t.scene().Find("HistoryButton")->GetComponent<eng::Button>()->Click();
  t.Frames(40);
  GameObject* page = t.scene().Find("Diary");
  ASSERT_NE(page, nullptr);
  eng::Text* story = page->transform()->Find("Page1")->Find("Story")->gameObject()->GetComponent<eng::Text>();
  ASSERT_TRUE(story->gameObject()->activeInHierarchy());
  const std::vector<float> rules = RuledLines();
  ASSERT_GE(rules.size(), 8u);

  // Capital H on every line: the bottom of its ink is the line's baseline.
  std::string lines;
  for (size_t i = 0; i < rules.size(); i++) lines += i ? "\nH" : "H";
  story->SetText(lines);
  eng::OffscreenTarget target(t.context().screen().width(), t.context().screen().height());
  ASSERT_TRUE(target.ok());
  target.context().Clear({0, 0, 0, 1});
  story->Draw(target.context());
  std::vector<unsigned char> rgb;
  ASSERT_TRUE(target.ReadRGB(rgb));
  std::vector<int> baselines;  // rows (from the top) where a run of inked rows ends
  bool inked = false;
  for (int y = 0; y < target.pixelHeight(); y++) {
    bool any = false;
    for (int x = 0; x < target.pixelWidth() && !any; x++) {
      const unsigned char* p = &rgb[(static_cast<size_t>(y) * target.pixelWidth() + x) * 3];
      any = p[0] + p[1] + p[2] > 60;
    }
    if (inked && !any) baselines.push_back(y - 1);
    inked = any;
  }
  const eng::UiRect r = page->GetComponent<eng::UiElement>()->rect();
  const float pageTop = static_cast<float>(t.context().screen().height()) - (r.y + r.h);
  ASSERT_EQ(baselines.size(), rules.size());
  for (size_t i = 0; i < rules.size(); i++) {
    const float rule = pageTop + rules[i];
    EXPECT_LE(baselines[i], rule) << "line " << i << " is not struck through";
    EXPECT_GE(baselines[i], rule - 8) << "line " << i << " stands on its rule";
  }
}

}  // namespace

namespace {

// What opens in the middle of a climb (the pause panel, the end-of-run panel at a death) draws
// from pictures rasterised ahead on worker threads: rasterising a card as it was first drawn made
// a frame of 20 to 60 ms.
TEST(RunHitches, ThePauseAndEndOfRunPanelsAreDrawnFromPicturesMadeAhead) {
  TestEngine t;
  play::SystemOptions options;
  options.drawHeadless = true;
  play::InstallSystems(*t.engine, options);
  t.ads.fill = FakeAdvertising::Fill::AtOnce;
  t.Load([](eng::Scene& s) { content::BuildWorld(s, *content::FindWorld(scenes::World1)); }, "World1");
  t.Frames(5);
  // Every picture of the panel, and the card's.
  std::vector<const eng::Image*> pictures;
  auto collect = [&](auto& self, const eng::Transform* at) -> void {
    if (auto* image = at->gameObject()->GetComponent<eng::Image>(); image && image->sprite) pictures.push_back(image);
    for (const eng::Transform* c : at->children()) self(self, c);
  };
  GameObject* panel = FindAny(t.scene(), "EndGamePanel");
  GameObject* pause = FindAny(t.scene(), "PausePanel");
  ASSERT_TRUE(panel && pause);
  collect(collect, panel->transform());
  collect(collect, pause->transform());
  ASSERT_GE(pictures.size(), 12u);
  // (A sprite is shared by every scene that shows it: what earlier scenes did is not counted.)
  std::vector<long> before;
  for (const eng::Image* image : pictures) before.push_back(image->sprite->rasterisedAtDraw());
  // A pause first, then a death.
  t.scene().Find("PauseButton")->GetComponent<eng::Button>()->Click();
  t.Frames(5);
  ASSERT_TRUE(pause->activeInHierarchy());
  t.scene().Find("ResumeButton")->GetComponent<eng::Button>()->Click();
  t.Frames(2);
  EventManager::Of(*t.engine).SendPlayerDead();
  t.Frames(90);
  ASSERT_TRUE(panel->activeInHierarchy());
  for (size_t i = 0; i < pictures.size(); i++)
    EXPECT_EQ(pictures[i]->sprite->rasterisedAtDraw(), before[i])
        << pictures[i]->gameObject()->name << " " << pictures[i]->sprite->name();
}

}  // namespace

namespace {

// A best-score card keeps its parts apart: the watch button covers neither the cup nor the score,
// the world's name ends before the cup, and the cup shows only for a world with a best score.
TEST_F(MenuScreen, BestScoreCardsKeepTheirPartsApartAndShowTheCupOnlyForAScore) {
  t.store.Set(keys::BestScore(scenes::World1), "12345");
  t.Load(content::BuildMainMenu, "MainMenu");
  t.Frames(2);
  t.scene().Find("BestScoreButton")->GetComponent<eng::Button>()->Click();
  t.Frames(40);
  auto part = [&](const std::string& card, const char* name) -> GameObject* {
    GameObject* c = t.scene().Find(card + "Card");  // the panel shown, not its template
    if (!c) return nullptr;
    eng::Transform* p = c->transform()->Find(name);
    return p ? p->gameObject() : nullptr;
  };
  auto rectOf = [](GameObject* o) { return o->GetComponent<eng::UiElement>()->rect(); };
  for (const char* world : {"TutorialWorld", "World1", "World2"}) {
    SCOPED_TRACE(world);
    GameObject* trophy = part(world, "Trophy");
    GameObject* watch = part(world, std::string(objects::WatchButton).c_str());
    GameObject* name = part(world, "Name");
    GameObject* score = part(world, "Score");
    ASSERT_TRUE(trophy && watch && name && score);
    EXPECT_EQ(trophy->activeSelf(), std::string(world) == "World1") << "a cup for a best score only";
    EXPECT_FALSE(Overlap(rectOf(watch), rectOf(trophy)));
    EXPECT_FALSE(Overlap(rectOf(watch), rectOf(score)));
    EXPECT_FALSE(Overlap(rectOf(watch), rectOf(name)));
    EXPECT_FALSE(Overlap(rectOf(name), rectOf(trophy)));
  }
}

}  // namespace
