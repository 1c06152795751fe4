// The menu, pause and the back key in the game's own scenes: what a player does with them.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "TestEngine.h"
#include "content/Art.h"
#include "content/Content.h"
#include "core/Contract.h"
#include "core/EventManager.h"
#include "frontend/BackButton.h"
#include "frontend/BackKey.h"
#include "frontend/CVSParser.h"
#include "frontend/OpenManu.h"
#include "frontend/Pause.h"
#include "platform/anim/Animator.h"
#include "platform/core/Camera.h"
#include "platform/core/FrameEvents.h"
#include "platform/core/Resources.h"
#include "platform/core/Time.h"
#include "platform/input/Device.h"
#include "platform/render/Button.h"
#include "platform/render/Canvas.h"
#include "platform/render/Image.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/Text.h"
#include "platform/store/Store.h"
#include "platform/ui/UiSystem.h"
#include "play/Autoplay.h"
#include "play/Systems.h"

namespace {

using eng::GameObject;

/// The game's own scenes with the systems the game runs on, headless.
struct Scenes : ::testing::Test {
  TestEngine t{5};
  void SetUp() override {
    // Every test starts, and through TearDown ends, with an empty event queue and time running at
    // 1, so that no key press or pause carries over into the next one.
    t.context().frameEvents().Clear();
    t.context().time().SetTimeScale(1);
    play::SystemOptions options;
    play::InstallSystems(*t.engine, options);
    // Registering loads nothing. Each test loads the scene it wants, and scene() may be called
    // only after that, because it dereferences the active scene unchecked.
    content::RegisterScenes(*t.engine);
    // A returning player: the first-start message (tried in StoryTest) is not over the menu.
    t.store.Set(keys::StartInfo, 1);
  }
  void TearDown() override {
    t.context().frameEvents().Clear();
    t.context().time().SetTimeScale(1);
  }
  // Looked up anew on each call: a load puts another scene in its place, so objects found before a
  // load are not to be used after it.
  eng::Scene& scene() { return *t.engine->activeScene(); }
  // Only queues the event; nothing reacts until the next t.Frames. Key events leave the position
  // at 0, pointer events leave the key at Other.
  void Push(eng::InputEvent::Kind kind, eng::Key key = eng::Key::Other, float x = 0, float y = 0) {
    eng::InputEvent e;
    e.kind = kind;
    e.key = key;
    e.x = x;
    e.y = y;
    t.context().frameEvents().Push(e);
  }
  /// Escape pressed and released, and a frame for it.
  void Escape() {
    Push(eng::InputEvent::Kind::KeyDown, eng::Key::Escape);
    Push(eng::InputEvent::Kind::KeyUp, eng::Key::Escape);
    t.Frames(1);
  }
  /// A click at the middle of the element named `name`, through the pointer input a person uses.
  void ClickOn(const std::string& name) {
    GameObject* o = scene().Find(name);
    // On a missing element this assertion returns from ClickOn alone. The failure is recorded, but
    // the calling test runs on, so callers check the outcome of the click themselves.
    ASSERT_NE(o, nullptr) << name;
    Click(o);
  }
  void Click(GameObject* o) {
    // Element rectangles count y up from the bottom of the screen and pointer events count it down
    // from the top, hence the flip. On a screen 960 high, an element at y 100 and 40 high has its
    // middle 120 from the bottom, and the click goes to y 840.
    eng::UiRect r = o->GetComponent<eng::UiElement>()->rect();
    const float x = r.x + r.w / 2, y = static_cast<float>(t.context().screen().height()) - (r.y + r.h / 2);
    Push(eng::InputEvent::Kind::MouseDown, eng::Key::Other, x, y);
    Push(eng::InputEvent::Kind::MouseUp, eng::Key::Other, x, y);
    t.Frames(1);
  }
  // Gives the first opener whose panel shows, null when every panel is closed. The tests keep to
  // one open panel at a time, so the first is also the only one expected.
  OpenManu* OpenerShowing() {
    std::vector<OpenManu*> openers;
    scene().FindObjectsOfType(openers);
    for (OpenManu* o : openers)
      if (o->showsItsPanel()) return o;
    return nullptr;
  }
};

TEST_F(Scenes, EscapeInARunPausesAndResumes) {
  ASSERT_TRUE(t.engine->LoadSceneNow("World1"));
  t.Frames(30);
  GameObject* panel = nullptr;
  // The panel is still hidden here and Find is relied on elsewhere to miss hidden objects, so the
  // panel is picked out of the scene's full object list.
  for (auto& o : scene().objects())
    if (o->name == "PausePanel") panel = o.get();
  ASSERT_NE(panel, nullptr);
  Escape();
  EXPECT_EQ(t.context().time().timeScale(), 0);
  EXPECT_TRUE(panel->activeSelf());
  // This press arrives while the time scale is 0, so it also shows that the key is still handled
  // when game time stands still.
  Escape();
  EXPECT_EQ(t.context().time().timeScale(), 1);
  EXPECT_FALSE(panel->activeSelf());
  // With nothing open in the menu the same key asks to quit; in a run neither press may do so.
  EXPECT_FALSE(t.engine->quitRequested());

  // The pause button, pressed as a person does, and the resume button on the panel.
  ClickOn("PauseButton");
  EXPECT_EQ(t.context().time().timeScale(), 0);
  ClickOn("ResumeButton");
  EXPECT_EQ(t.context().time().timeScale(), 1);
  EXPECT_FALSE(panel->activeSelf());

  // The panel's other button leaves the run for the menu.
  ClickOn("PauseButton");
  ClickOn("PauseMenuButton");
  EXPECT_EQ(scene().name(), "MainMenu");
}

TEST_F(Scenes, EscapeOverTheEndOfRunPanelGoesToTheMenuNotBackToTheRun) {
  ASSERT_TRUE(t.engine->LoadSceneNow("World1"));
  t.Frames(10);
  // The death is raised on the bus instead of being played out; the one frame after it must be
  // enough to stop time.
  EventManager::Of(*t.engine).SendPlayerDead();
  t.Frames(1);
  ASSERT_EQ(t.context().time().timeScale(), 0);
  // The target is checked before the key is pressed, so a wrong choice of button shows up by name
  // and not just as a wrong scene afterwards.
  auto* back = scene().FindObjectOfType<BackKey>();
  ASSERT_NE(back, nullptr);
  ASSERT_NE(back->Target(), nullptr);
  // The pause button is under the panel: no one could press it, so back is the panel's own.
  EXPECT_EQ(back->Target()->gameObject()->name, "MenuButton");
  Escape();
  EXPECT_EQ(scene().name(), "MainMenu");
  EXPECT_FALSE(t.engine->quitRequested());
}

TEST_F(Scenes, EscapeInTheMenuClosesTheOpenPanelElseLeaves) {
  ASSERT_TRUE(t.engine->LoadSceneNow("MainMenu"));
  t.Frames(30);
  // Each round has to leave the menu uncovered, because the next round clicks a button lying on
  // it. The quit check belongs inside the loop: only the Escape after the last round, with no
  // panel left to close, may set the request.
  for (const char* button : {"SettingsButton", "AlbumButton", "HistoryButton", "BestScoreButton", "AboutButton"}) {
    SCOPED_TRACE(button);
    ClickOn(button);
    OpenManu* opener = OpenerShowing();
    ASSERT_NE(opener, nullptr) << "the button opens its panel";
    EXPECT_EQ(opener->gameObject()->name, button);
    t.Frames(30);  // the panel has come in
    Escape();
    EXPECT_EQ(OpenerShowing(), nullptr);
    EXPECT_FALSE(t.engine->quitRequested());
    EXPECT_TRUE(t.engine->KeepRunning());
    t.Frames(30);  // and gone again
  }
  Escape();
  EXPECT_TRUE(t.engine->quitRequested());
  EXPECT_FALSE(t.engine->KeepRunning());
}

TEST_F(Scenes, TheBotPressesPlayOnceNothingCoversIt) {
  play::Autoplay::Install(*t.engine);
  // Past the tutorial (not built yet), play leads to World1.
  t.store.Set(keys::PortalJumps(scenes::TutorialWorld), 1);
  ASSERT_TRUE(t.engine->LoadSceneNow("MainMenu"));
  // These frames must be fewer than the bot waits before pressing play, or the menu would be gone
  // before the panel could be opened.
  t.Frames(20);
  ClickOn("AboutButton");
  // As many frames as the loop below allows for the press once the panel is closed, so staying in
  // the menu here is due to the panel and not to a short wait.
  t.Frames(400);
  EXPECT_EQ(scene().name(), "MainMenu") << "an open panel covers the play button";
  Escape();
  // Stops at the first frame outside the menu. If the bot never presses, the loop runs out and the
  // list of loaded scenes lacks World1.
  for (int i = 0; i < 400 && scene().name() == "MainMenu"; i++) t.Frames(1);
  EXPECT_EQ(t.engine->scenesLoaded(), (std::vector<std::string>{"MainMenu", "World1"}));
}

TEST_F(Scenes, TheMenuFigureKeepsBouncingThroughPanelsOpeningAndClosing) {
  ASSERT_TRUE(t.engine->LoadSceneNow("MainMenu"));
  GameObject* figure = scene().FindWithTag(tags::Player);
  ASSERT_NE(figure, nullptr);
  float low = 1e9f, high = -1e9f;
  int landings = 0;
  float lastVy = 0, lastY = figure->transform()->position().y;
  // Speed is the change of height per frame, and a landing is a fall followed at once by a rise:
  // heights 0.30, 0.10, 0.25 give -0.20 then +0.15, one landing. A frame of exactly equal height
  // between the two would hide it. The last height and speed outlive each call, so a bounce that
  // spans two calls still counts.
  auto watch = [&](int frames) {
    for (int i = 0; i < frames; i++) {
      t.Frames(1);
      // Heights relative to the figure's group: the group slides sideways while a panel is open.
      const float y = figure->transform()->localPosition().y;
      const float vy = y - lastY;
      if (lastVy < 0 && vy > 0) landings++;
      lastVy = vy;
      lastY = y;
      low = std::min(low, y);
      high = std::max(high, y);
    }
  };
  watch(300);
  for (int round = 0; round < 3; round++) {
    ClickOn("AboutButton");
    watch(90);
    ASSERT_NE(OpenerShowing(), nullptr);
    Escape();
    watch(90);
  }
  watch(300);
  // 300 + 3 x 180 + 300 = 1140 frames are watched, 19 seconds at 60 frames a second, which leaves
  // some slack above 15 landings.
  EXPECT_GT(landings, 15) << "about a bounce a second";
  EXPECT_GT(low, -1.0f) << "never falls past its platform";
  EXPECT_GT(high - low, 2.0f) << "a real jump, not a hop";
  EXPECT_NEAR(figure->transform()->position().x, 0, 0.01f) << "back in the middle once the panels are closed";
}

}  // namespace

namespace {

TEST_F(Scenes, ThePlaygroundHasEveryEnemyAndPickUpAndComesBackAfterADeath) {
  ASSERT_TRUE(t.engine->LoadSceneNow("Playground"));
  t.Frames(1);
  for (const char* name : {"EnemyBlob", "EnemyBat", "EnemySpiky", "LifeShield", "Crystal", "Shield", "JumpBoots",
                           "JetPack", "JetPackMini"}) {
    bool found = false;
    // A matching name is not enough, since the list holds inactive objects too. An earlier hit is
    // kept when a later object of the same name is inactive.
    for (auto& o : scene().objects()) found = found || (o->name == name && o->activeInHierarchy());
    EXPECT_TRUE(found) << name;
  }
  // The reload brings back a scene of the same name, so only the number of loads can show it
  // happened, and that it happened once.
  const size_t loads = t.engine->scenesLoaded().size();
  scene().FindWithTag(tags::Player)->SetActive(false);
  EventManager::Of(*t.engine).SendPlayerDead();
  // Brackets the delay: no reload after 30 frames, exactly one after 90.
  t.Frames(30);
  EXPECT_EQ(t.engine->scenesLoaded().size(), loads) << "a moment to see the death";
  t.Frames(60);
  ASSERT_EQ(t.engine->scenesLoaded().size(), loads + 1);
  EXPECT_EQ(t.engine->scenesLoaded().back(), "Playground");
  t.Frames(1);
  ASSERT_TRUE(scene().FindWithTag(tags::Player));
  EXPECT_TRUE(scene().FindWithTag(tags::Player)->activeInHierarchy()) << "a fresh character";
}

}  // namespace

namespace {

/// Elements of the panel opened by `opener` that still show.
std::vector<std::string> ShownParts(OpenManu* opener) {
  // Walks the panel's tree with a stack of its own. An inactive object ends its branch, while an
  // invisible but active one is passed over and its children are still examined.
  std::vector<std::string> shown;
  std::vector<eng::Transform*> todo{opener->menu()->transform()};
  while (!todo.empty()) {
    eng::Transform* t = todo.back();
    todo.pop_back();
    if (!t->gameObject()->activeInHierarchy()) continue;
    // A part can be gone without being inactive: disabled, faded to alpha 0 or shrunk to scale 0
    // all count as not showing.
    if (auto* e = t->gameObject()->GetComponent<eng::UiElement>(); e && e->enabled() && e->tint.a > 0 &&
        t->lossyScale().x != 0)
      shown.push_back(t->gameObject()->name);
    for (eng::Transform* c : t->children()) todo.push_back(c);
  }
  return shown;
}

TEST_F(Scenes, EverythingAPanelShowsGoesWhenItCloses) {
  ASSERT_TRUE(t.engine->LoadSceneNow("MainMenu"));
  t.Frames(30);
  for (const char* button : {"SettingsButton", "AlbumButton", "HistoryButton", "BestScoreButton", "AboutButton",
                             "AchievementsButton", "ShopButton"}) {
    SCOPED_TRACE(button);
    ClickOn(button);
    // Kept from before the close, since OpenerShowing can no longer find it afterwards.
    OpenManu* opener = OpenerShowing();
    ASSERT_NE(opener, nullptr);
    t.Frames(30);
    // Proves that the walk does find parts while the panel is open; without this the empty list
    // below could pass for the wrong reason.
    EXPECT_FALSE(ShownParts(opener).empty());
    ClickOn(std::string(objects::CloseButton));
    t.Frames(30);
    EXPECT_EQ(ShownParts(opener), std::vector<std::string>{}) << "left on the menu";
  }
  // The globe of the achievements' panel in particular: nothing of it is left to press.
  EXPECT_EQ(scene().Find("ServiceAchievementsButton"), nullptr);
}

/// The caption of the buy button of the shop's entry for `skin`, and the entry's cost label.
struct ShopEntry {
  GameObject* buy;
  eng::Text* caption;
  eng::Text* cost;
};
ShopEntry EntryOf(eng::Scene& scene, std::string_view skin) {
  // Only a missing entry gives null fields. Within an entry the child names below must exist, as
  // each lookup is followed unchecked.
  GameObject* entry = scene.Find(skin);
  if (!entry) return {};
  eng::Transform* buy = entry->transform()->Find("Buttons")->Find("BuyButton");
  return {buy->gameObject(), buy->Find("Label")->gameObject()->GetComponent<eng::Text>(),
          entry->transform()->Find("Price")->Find("Cost")->gameObject()->GetComponent<eng::Text>()};
}

TEST_F(Scenes, AfterAPurchaseEveryShopEntrySaysWhetherItCanStillBePaidFor) {
  t.store.Set(keys::Crystal, 1000);
  ASSERT_TRUE(t.engine->LoadSceneNow("MainMenu"));
  t.Frames(30);
  ClickOn("ShopButton");
  t.Frames(30);
  // The expected captions come from the game's own text table, so the test does not depend on
  // their wording.
  const std::string buy = CVSParser::Of(*t.engine).GetTextFromId("ID_BUY", 0), shortOf = CVSParser::Of(*t.engine).GetTextFromId("ID_NOT_ENOUGH", 0);
  auto expectEntries = [&](std::vector<std::pair<const char*, bool>> affordable) {
    for (auto [skin, can] : affordable) {
      ShopEntry e = EntryOf(scene(), skin);
      ASSERT_NE(e.buy, nullptr) << skin;
      EXPECT_EQ(e.caption->text(), can ? buy : shortOf) << skin;
      EXPECT_EQ(e.cost->color() == content::palette::Coral, !can) << skin << ": a price out of reach is red";
    }
  };
  expectEntries({{"PlayerAngelSkin", true}, {"PlayerAlienSkin", true}, {"PlayerGirlSkin", true},
                 {"PlayerGeishaSkin", false}, {"PlayerDevlSkin", false}});

  // Clicked by object, not by name, because every entry calls its button BuyButton. The purchase
  // leaves 500, which still pays for the angel at 250 but no longer for the girl, affordable at
  // 1000.
  Click(EntryOf(scene(), "PlayerAlienSkin").buy);  // 500 of 1000
  ASSERT_EQ(t.store.Get(keys::Crystal), 500);
  t.Frames(1);
  expectEntries({{"PlayerAngelSkin", true}, {"PlayerGirlSkin", false}, {"PlayerGeishaSkin", false},
                 {"PlayerDevlSkin", false}});

  // Pressing an entry out of reach buys nothing and says why.
  GameObject* notice = scene().Find("Notice");
  ASSERT_NE(notice, nullptr);
  EXPECT_EQ(notice->GetComponent<eng::Text>()->color().a, 0) << "quiet until pressed";
  Click(EntryOf(scene(), "PlayerGirlSkin").buy);
  EXPECT_EQ(t.store.Get(keys::Crystal), 500);
  EXPECT_NE(t.store.GetInt("PlayerGirlSkin"), 1);
  EXPECT_EQ(notice->GetComponent<eng::Text>()->text(), shortOf);
  EXPECT_GT(notice->GetComponent<eng::Text>()->color().a, 0.9f);
  t.Frames(3 * 60);
  EXPECT_EQ(notice->GetComponent<eng::Text>()->color().a, 0) << "and goes quiet again";
  Click(EntryOf(scene(), "PlayerAngelSkin").buy);
  // 500 - 250. The notice is read just one frame after the click, so a message shown by mistake
  // would not have had time to fade.
  EXPECT_EQ(t.store.Get(keys::Crystal), 250);
  EXPECT_EQ(notice->GetComponent<eng::Text>()->color().a, 0) << "a purchase that goes through says nothing";
}

TEST_F(Scenes, EveryCharacterWearsTheSkinTheMenuFigureIncluded) {
  auto figureSprite = [&] {
    auto* r = scene().FindWithTag(tags::Player)->transform()->Find("Body")->gameObject()->GetComponent<eng::SpriteRenderer>();
    return r->sprite;
  };
  // Loading the same path is expected to give the same shared sprite, which lets the tests compare
  // sprites directly.
  auto skin = [&](std::string_view name) {
    return t.context().resources().Load<eng::Sprite>("Players/" + std::string(name));
  };
  // Exactly the alien skin's price, so this also covers a purchase that leaves nothing.
  t.store.Set(keys::Crystal, 500);
  ASSERT_TRUE(t.engine->LoadSceneNow("MainMenu"));
  t.Frames(30);
  EXPECT_EQ(figureSprite(), skin("Player"));
  ClickOn("ShopButton");
  t.Frames(30);
  Click(EntryOf(scene(), "PlayerAlienSkin").buy);
  EXPECT_EQ(figureSprite(), skin("PlayerAlienSkin")) << "worn at once, behind the shop";

  // And after a restart, in every scene with a character.
  for (const char* name : {"MainMenu", "World1", "TutorialWorld", "Playground"}) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(t.engine->LoadSceneNow(name));
    t.Frames(2);
    EXPECT_EQ(figureSprite(), skin("PlayerAlienSkin"));
  }
}

}  // namespace

namespace {

TEST_F(Scenes, TheMenuSharesTheLastWorldPlayedAndHidesItsButtonBeforeAnyWorld) {
  ASSERT_TRUE(t.engine->LoadSceneNow("MainMenu"));
  t.Frames(30);
  EXPECT_EQ(scene().Find("ShareButton"), nullptr) << "no world played: nothing to share";

  // A run in World2, then back in the menu.
  t.store.Set(keys::ResetWorldName, "World2");
  // Both worlds get a score, and different ones, so sharing the wrong world's result would show as
  // 99 in the text.
  t.store.Set(keys::LastScore("World2"), "4321");
  t.store.Set(keys::LastScore("World1"), "99");
  ASSERT_TRUE(t.engine->LoadSceneNow("MainMenu"));
  t.Frames(30);
  ClickOn("ShareButton");
  t.Frames(2);
  ASSERT_EQ(t.shareSheet.shared.size(), 1u);
  EXPECT_EQ(t.shareSheet.shared[0].text, "I was able to earn 4321 points in Orvanta!");
}

}  // namespace
