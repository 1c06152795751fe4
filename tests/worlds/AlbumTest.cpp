// The album, the story pages and the best-score cards: the game's own panels, opened on a small
// canvas, read the stored settings as a player's progress leaves them.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "TestEngine.h"
#include "content/Content.h"
#include "content/StoryPanels.h"
#include "core/Contract.h"
#include "core/EventManager.h"
#include "frontend/OpenManu.h"
#include "platform/anim/Animator.h"
#include "platform/core/Camera.h"
#include "platform/core/FrameEvents.h"
#include "platform/core/Resources.h"
#include "platform/core/Time.h"
#include "platform/render/Button.h"
#include "platform/render/Canvas.h"
#include "platform/render/Image.h"
#include "platform/render/Text.h"
#include "platform/store/Store.h"
#include "platform/ui/UiSystem.h"
#include "play/Systems.h"
#include "worlds/Album.h"
#include "worlds/BestScore.h"
#include "worlds/History.h"

namespace {

using eng::GameObject;


/// One of the game's panels, shown on a canvas of its own.
struct StoryPanel : ::testing::Test {
  TestEngine t;
  /// The picture at `path` as the engine's scenes have it.
  std::shared_ptr<eng::Sprite> SpriteAt(std::string_view path) { return t.context().resources().Load<eng::Sprite>(path); }
  GameObject* panel = nullptr;

  void SetUp() override {
    t.context().time().SetTimeScale(1);
    eng::AddAnimation(*t.engine);
  }

  void Open(GameObject* (*build)(eng::Scene&)) {
    t.Load([&](eng::Scene& s) {
      GameObject* canvas = s.CreateObject(std::string(objects::Canvas));
      canvas->AddComponent<eng::Canvas>();
      panel = s.Instantiate(*build(s));
      panel->transform()->SetParent(canvas->transform(), false);
    });
    t.Frames(1);
  }
  GameObject* Named(const std::string& name) const {
    for (auto& o : t.engine->activeScene()->objects())
      if (o->name == name && !o->isTemplate()) return o.get();
    return nullptr;
  }
  eng::Button* ButtonNamed(const std::string& name) const {
    GameObject* o = Named(name);
    return o ? o->GetComponent<eng::Button>() : nullptr;
  }
  /// Presses the button as a person would: nothing happens while it is off.
  void Press(const std::string& name) {
    ButtonNamed(name)->Click();
    t.Frames(1);
  }
  /// Frames until both page buttons are back, at most `limit`; the frames it took.
  int UntilButtonsBack(int limit = 200) {
    for (int i = 1; i <= limit; i++) {
      t.Frames(1);
      if (ButtonNamed("PrevButton")->interactable || ButtonNamed("NextButton")->interactable) return i;
    }
    return -1;
  }
  std::string Number() const { return Named("PageNumber")->GetComponent<eng::Text>()->text(); }
};

struct AlbumPanel : StoryPanel {
  Album* album = nullptr;
  eng::Animator* book = nullptr;
  void OpenAlbum() {
    Open(content::BuildAlbumPanel);
    album = Named("Book")->GetComponent<Album>();
    book = Named("Book")->GetComponent<eng::Animator>();
  }
  GameObject* Photo() const { return Named("Photo"); }
  eng::Image* Picture() const { return Named("Picture")->GetComponent<eng::Image>(); }
};

TEST_F(AlbumPanel, ElevenPagesEachWithItsTurnButtonsAndPicture) {
  // Left through their portals: the tutorial and World3 (the album reads the worlds' own keys).
  t.store.SetInt(scenes::TutorialWorld, 1);
  t.store.SetInt(keys::World(3), 1);
  // A portal key alone does not count here, nor a flag that is not 1.
  t.store.Set(keys::PortalJumps(keys::World(1)), 1);
  t.store.SetInt(keys::World(2), 2);
  OpenAlbum();
  ASSERT_EQ(album->pageMax(), 10);
  EXPECT_FALSE(Photo()->activeSelf()) << "the cover has no photo";
  EXPECT_FALSE(ButtonNamed("PrevButton")->interactable);
  EXPECT_TRUE(ButtonNamed("NextButton")->interactable);

  const auto secret = SpriteAt(paths::SecretAchievements);
  // The picture of each page and the turn that leads to it.
  struct Page {
    std::string_view turnIn;
    std::shared_ptr<eng::Sprite> picture;  // null: no photo on the page
    const char* number;
  } pages[] = {
      {"", nullptr, ""},
      {"TurnOpen1", nullptr, ""},
      {"TurnOpen2", SpriteAt(paths::Photo(scenes::TutorialWorld)), "1 / 9"},
      {"TurnOpen3", secret, "2 / 9"},
      {"TurnOpen3", secret, "3 / 9"},
      {"TurnOpen3", SpriteAt(paths::Photo(keys::World(3))), "4 / 9"},
      {"TurnOpen3", secret, "5 / 9"},
      {"TurnOpen3", secret, "6 / 9"},
      {"TurnOpen3", secret, "7 / 9"},
      {"TurnOpen3", secret, "8 / 9"},
      {"TurnOpen3", secret, "9 / 9"},
  };
  ASSERT_NE(secret, nullptr);
  auto check = [&](int p) {
    SCOPED_TRACE("page " + std::to_string(p));
    EXPECT_EQ(album->pageCurrent(), p);
    EXPECT_EQ(Photo()->activeSelf(), pages[p].picture != nullptr);
    if (pages[p].picture) {
      EXPECT_EQ(Picture()->sprite, pages[p].picture);
    }
    EXPECT_EQ(ButtonNamed("PrevButton")->interactable, p != 0);
    EXPECT_EQ(ButtonNamed("NextButton")->interactable, p != 10);
    EXPECT_EQ(Number(), pages[p].number);
  };
  for (int p = 1; p <= 10; p++) {
    Press("NextButton");
    EXPECT_EQ(book->currentState(), pages[p].turnIn) << "turning to page " << p;
    ASSERT_GT(UntilButtonsBack(), 0);
    check(p);
  }
  // And back: the closing turns mirror the opening ones.
  for (int p = 9; p >= 0; p--) {
    Press("PrevButton");
    EXPECT_EQ(book->currentState(), p == 0 ? "TurnClose1" : p == 1 ? "TurnClose2" : "TurnClose3") << "to page " << p;
    ASSERT_GT(UntilButtonsBack(), 0);
    check(p);
  }
}

TEST_F(AlbumPanel, APageTurnKeepsBothButtonsOffUntilThePageIsFilledIn) {
  t.store.SetInt(scenes::TutorialWorld, 1);
  OpenAlbum();
  struct Case {
    const char* what;
    int frames;  // until the buttons are back: 0.05 s to fill the page, and 1 s more on a photo page
  } cases[] = {{"cover to first leaf", 3}, {"first leaf to the first photo", 63}, {"photo to photo", 63}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int before = album->pageCurrent();
    Press("NextButton");
    EXPECT_TRUE(album->turning());
    EXPECT_FALSE(Photo()->activeSelf()) << "the frame is hidden while the page turns";
    // Stray calls and more presses during the turn change nothing.
    album->NextPage();
    album->PrevPage();
    Press("PrevButton");
    EXPECT_EQ(album->pageCurrent(), before + 1);
    EXPECT_NEAR(UntilButtonsBack() + 2, c.frames, 1);
    EXPECT_FALSE(album->turning());
  }
}

TEST_F(AlbumPanel, NoPageBeforeTheCoverOrPastTheLast) {
  OpenAlbum();
  album->PrevPage();
  EXPECT_EQ(album->pageCurrent(), 0);
  EXPECT_EQ(book->currentState(), "Idle") << "no turn fired";
  for (int p = 1; p <= 10; p++) {
    album->NextPage();
    t.Frames(70);
  }
  ASSERT_EQ(album->pageCurrent(), 10);
  album->NextPage();
  t.Frames(70);
  EXPECT_EQ(album->pageCurrent(), 10);
  EXPECT_TRUE(Photo()->activeSelf());
  EXPECT_EQ(Picture()->sprite, SpriteAt(paths::SecretAchievements));
  EXPECT_FALSE(ButtonNamed("NextButton")->interactable);
}

struct HistoryPanel : StoryPanel {
  History* history = nullptr;
  void OpenHistory() {
    Open(content::BuildHistoryPanel);
    history = Named("Diary")->GetComponent<History>();
  }
};

TEST_F(HistoryPanel, APageIsReadableOnceItsWorldsPhotoSceneWasReached) {
  t.store.Set(keys::PortalJumps(keys::World(1)), 1);
  t.store.Set(keys::PortalJumps(keys::World(3)), 1);
  // Still the achievement's counter text, or not 1: not reached.
  t.store.SetString(keys::PortalJumps(keys::World(2)).name, "1");
  t.store.Set(keys::PortalJumps(keys::World(4)), 2);
  // The tutorial has no page.
  t.store.Set(keys::PortalJumps(scenes::TutorialWorld), 1);
  OpenHistory();
  ASSERT_EQ(history->pageCount(), 8);
  const bool readable[8] = {true, false, true, false, false, false, false, false};
  for (int p = 0; p < 8; p++) {
    SCOPED_TRACE("page " + std::to_string(p));
    if (p > 0) Press("NextButton");
    EXPECT_EQ(history->pageCurrent(), p);
    for (int q = 0; q < 8; q++)
      EXPECT_EQ(Named("Page" + std::to_string(q + 1))->activeSelf(), q == p && readable[p]) << "page object " << q;
    EXPECT_EQ(Named("Locked")->activeSelf(), !readable[p]);
    EXPECT_EQ(ButtonNamed("PrevButton")->interactable, p != 0);
    EXPECT_EQ(ButtonNamed("NextButton")->interactable, p != 7);
    EXPECT_EQ(Number(), std::to_string(p + 1) + " / 8");
  }
  // Past the last page and before the first, nothing opens.
  history->NextPage();
  EXPECT_EQ(history->pageCurrent(), 7);
  for (int p = 6; p >= 0; p--) Press("PrevButton");
  history->PrevPage();
  EXPECT_EQ(history->pageCurrent(), 0);
  EXPECT_TRUE(Named("Page1")->activeSelf());
  EXPECT_FALSE(Named("Locked")->activeSelf());
}

TEST_F(StoryPanel, EachWorldsCardShowsItsBestScoreAndItsPhotoOnceCompleted) {
  struct Card {
    const char* world;
    const char* best;                // stored text; null: none
    bool achievement;                // its portal achievement is unlocked
    const char* line;
    bool photo;                      // the card shows the world's photo
    bool white;                      // set to opaque white (else its scene-data tint stays)
  } cards[] = {
      {"TutorialWorld", "321", true, "Best: 321", true, true},
      {"World1", "1234.5", true, "Best: 1234.5", true, true},
      {"World2", "87", false, "Best: 87", false, false},
      {"World3", nullptr, false, "Best: 0", false, true},
      {"World4", "0", true, "Best: 0", false, true},
      {"World5", "lots", true, "Best: 0", false, true},
      {"World6", "-5", false, "Best: 0", false, true},
  };
  for (const Card& c : cards) {
    if (c.best) t.store.Set(keys::BestScore(c.world), c.best);
    if (c.achievement) t.store.Set(keys::Achievement(keys::PortalJumps(c.world).name), 1);
  }
  Open(content::BuildBestScorePanel);
  for (int page = 0; page < 3; page++) {
    if (page > 0) Press("NextButton");
    EXPECT_EQ(Number(), std::to_string(page + 1) + " / 3");
    for (const Card& c : cards) {
      GameObject* card = Named(std::string(c.world) + "Card");
      ASSERT_NE(card, nullptr) << c.world;
      if (!card->activeInHierarchy()) continue;
      SCOPED_TRACE(c.world);
      auto* slot = card->transform()->Find("Picture")->gameObject()->GetComponent<eng::Image>();
      EXPECT_EQ(card->transform()->Find("Score")->gameObject()->GetComponent<eng::Text>()->text(), c.line);
      EXPECT_EQ(slot->sprite, SpriteAt(c.photo ? paths::Photo(c.world) : paths::SecretAchievements));
      const eng::Color tint = slot->color();
      EXPECT_EQ(tint.r == 1 && tint.g == 1 && tint.b == 1 && tint.a == 1, c.white);
    }
  }
  EXPECT_FALSE(ButtonNamed("NextButton")->interactable);
  EXPECT_TRUE(Named("World8Card")->activeInHierarchy());
  EXPECT_FALSE(Named("World1Card")->activeInHierarchy());
}

TEST_F(StoryPanel, ACardSpeaksThePlayersLanguage) {
  t.store.Set(keys::LangId, 1);
  t.store.Set(keys::BestScore(scenes::TutorialWorld), "40");
  Open(content::BuildBestScorePanel);
  EXPECT_EQ(Named("TutorialWorldCard")->transform()->Find("Score")->gameObject()->GetComponent<eng::Text>()->text(),
            "Рекорд: 40");
  EXPECT_EQ(Named("World1Card")->transform()->Find("Score")->gameObject()->GetComponent<eng::Text>()->text(),
            "Рекорд: 0");
}

/// The real menu: its buttons pressed through the pointer, as a person does.
struct StoryMenu : ::testing::Test {
  TestEngine t{3};
  void SetUp() override {
    t.context().frameEvents().Clear();
    t.context().time().SetTimeScale(1);
    play::SystemOptions options;
    play::InstallSystems(*t.engine, options);
    content::RegisterScenes(*t.engine);
    // A player who has heard the first-start message: nothing covers the menu.
    t.store.Set(keys::StartInfo, 1);
  }
  void TearDown() override {
    t.context().frameEvents().Clear();
  }
  eng::Scene& scene() { return *t.engine->activeScene(); }
  GameObject* ActiveNamed(const std::string& name) {
    for (auto& o : scene().objects())
      if (o->name == name && o->activeInHierarchy()) return o.get();
    return nullptr;
  }
  void ClickOn(const std::string& name) {
    GameObject* o = ActiveNamed(name);
    ASSERT_NE(o, nullptr) << name;
    eng::UiRect r = o->GetComponent<eng::UiElement>()->rect();
    const float x = r.x + r.w / 2, y = static_cast<float>(t.context().screen().height()) - (r.y + r.h / 2);
    for (auto kind : {eng::InputEvent::Kind::MouseDown, eng::InputEvent::Kind::MouseUp}) {
      eng::InputEvent e;
      e.kind = kind;
      e.x = x;
      e.y = y;
      t.context().frameEvents().Push(e);
    }
    t.Frames(1);
  }
  void Escape() {
    for (auto kind : {eng::InputEvent::Kind::KeyDown, eng::InputEvent::Kind::KeyUp}) {
      eng::InputEvent e;
      e.kind = kind;
      e.key = eng::Key::Escape;
      t.context().frameEvents().Push(e);
    }
    t.Frames(1);
  }
};

TEST_F(StoryMenu, AnAlbumClosedInTheMiddleOfATurnOpensAgainOnItsPage) {
  ASSERT_TRUE(t.engine->LoadSceneNow("MainMenu"));
  t.Frames(30);
  ClickOn("AlbumButton");
  t.Frames(30);
  // Two taps on next in a row: the second comes during the turn and does nothing.
  ClickOn("NextButton");
  ClickOn("NextButton");
  GameObject* book = ActiveNamed("Book");
  ASSERT_NE(book, nullptr);
  auto* album = book->GetComponent<Album>();
  EXPECT_EQ(album->pageCurrent(), 1);
  t.Frames(5);
  Escape();  // the cover is still turning
  t.Frames(60);
  ClickOn("AlbumButton");
  t.Frames(30);
  EXPECT_EQ(album->pageCurrent(), 1) << "the panel keeps its page";
  GameObject* cover = album->transform()->Find("Cover")->gameObject();
  GameObject* intro = album->transform()->Find("IntroLeaf")->gameObject();
  EXPECT_FALSE(cover->activeSelf()) << "the cover is open";
  EXPECT_TRUE(intro->activeSelf());
  EXPECT_EQ(intro->transform()->localScale().x, 1) << "the first leaf lies flat";
  for (eng::Transform* word : intro->transform()->children()) EXPECT_TRUE(word->gameObject()->activeSelf());
  // The album still turns on from there.
  ClickOn("NextButton");
  t.Frames(80);
  EXPECT_EQ(album->pageCurrent(), 2);
  EXPECT_TRUE(album->transform()->Find("Photo")->gameObject()->activeSelf());
}

}  // namespace
