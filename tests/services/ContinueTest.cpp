// The continuation after death in a real world scene: the end-of-run panel's continue button, paid
// for by a stored life shield or by an advertisement (the test answers for the advertising
// service), the respawn it leads to, and the play and menu actions.
#include <gtest/gtest.h>

#include <memory>
#include <thread>

#include "backends/local/LocalAdvertising.h"
#include "common/GameFixture.h"
#include "content/Content.h"
#include "content/Scenes.h"
#include "core/Contract.h"
#include "core/Player.h"
#include "core/Score.h"
#include "frontend/CVSParser.h"
#include "platform/core/Camera.h"
#include "platform/core/Log.h"
#include "platform/core/Number.h"
#include "platform/core/Resources.h"
#include "platform/core/Time.h"
#include "platform/render/Button.h"
#include "platform/render/Image.h"
#include "platform/render/Text.h"
#include "platform/store/Store.h"
#include "play/Autoplay.h"
#include "play/Systems.h"
#include "worlds/ChangeLevel.h"

namespace {

using eng::GameObject;
using Fill = FakeAdvertising::Fill;

GameObject* Named(eng::Scene& scene, std::string_view name) {
  for (auto& o : scene.objects())
    if (o->name == name && !o->isTemplate()) return o.get();
  return nullptr;
}

/// Hears the rewarded-respawn event and notes the thread it was raised on.
class RespawnProbe final : public eng::Object {
 public:
  explicit RespawnProbe(eng::Engine& engine) {
    _c = EventManager::Of(engine).OnRewardedAdsRespawn.Subscribe<&RespawnProbe::Heard>(this);
  }
  void Heard() {
    raises++;
    onMainThread = onMainThread && std::this_thread::get_id() == main;
  }
  int raises = 0;
  bool onMainThread = true;
  std::thread::id main = std::this_thread::get_id();

 private:
  ScopedConnection _c;
};

/// A world scene run with the test's advertising.
struct ContinueRun {
  GameWorld w;
  eng::Ref<GameObject> character;
  GameObject* panel = nullptr;
  GameObject* camera = nullptr;
  eng::Button* button = nullptr;

  void Start(Fill fill, bool lifeShield) {
    w.t.ads.fill = fill;
    if (lifeShield) w.t.store.Set(keys::LifeShield, 1);
    w.t.Load([](eng::Scene& s) { content::BuildWorld(s); }, std::string(scenes::World1));
    eng::Scene& s = w.scene();
    character = s.FindWithTag(tags::Player);
    panel = Named(s, "EndGamePanel");
    camera = eng::Camera::main(&s)->gameObject();
    button = Named(s, "ContinueButton")->GetComponent<eng::Button>();
    w.Frames(2);
  }
  Player* player() { return character->GetComponent<Player>(); }
  /// A fatal contact, and the frame in which the panel comes up.
  void Die() {
    w.bus().SendPlayerDead();
    w.Frames(1);
  }
  bool OnPanel() { return panel->activeSelf() && !character->activeSelf() && w.t.context().time().timeScale() == 0; }
  /// What the offer's two pictures show.
  std::string Offer() {
    auto* icon = button->transform()->Find("Row")->Find("Icon")->gameObject()->GetComponent<eng::Image>();
    auto* badge = button->transform()->Find("Badge")->gameObject()->GetComponent<eng::Image>();
    if (icon->sprite != badge->sprite) return "the two pictures differ";
    eng::Resources& resources = icon->context().resources();
    if (icon->sprite == resources.Load<eng::Sprite>(paths::RespawnLifeShield)) return "life shield";
    if (icon->sprite == resources.Load<eng::Sprite>(paths::RespawnAdsIcon)) return "advertisement";
    return "nothing";
  }
  /// Back in the run as a respawn leaves it: time runs, the panel is gone, the character flies up
  /// on the small jet pack it was given.
  void ExpectBackInTheRun() {
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_TRUE(character->activeSelf());
    EXPECT_EQ(w.t.context().time().timeScale(), 1);
    EXPECT_LT(w.RunUntil([&] { return player()->isJetPack(); }, 10), 10) << "the small jet pack is taken at once";
  }
};

// Both ways of paying, from death to the run going on.
TEST(Continue, ALifeShieldOrAnAdvertisementWatchedToTheEndContinuesTheRun) {
  struct Case {
    const char* name;
    bool lifeShield;
    const char* offer;
    int shows;
  } cases[] = {
      {"a stored life shield, no advertisement to be had", true, "life shield", 0},
      {"an advertisement watched to the end", false, "advertisement", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ContinueRun f;
    f.Start(c.lifeShield ? Fill::Never : Fill::AtOnce, c.lifeShield);
    f.w.Frames(60);  // the character climbs away from the start; the camera follows
    f.Die();
    ASSERT_TRUE(f.OnPanel());
    EXPECT_EQ(f.Offer(), c.offer);
    ASSERT_TRUE(f.button->interactable);
    RespawnProbe probe{*f.w.t.engine};
    f.button->Click();
    if (c.shows) {
      EXPECT_TRUE(f.OnPanel()) << "nothing happens until the advertisement has been watched";
      EXPECT_FALSE(f.button->interactable) << "no second press while it shows";
      f.w.Frames(30);
      ASSERT_NE(f.w.t.ads.shown(), nullptr);
      f.w.t.ads.shown()->End(true);
      EXPECT_EQ(probe.raises, 0) << "the reward waits for the main thread's turn";
      f.w.Frames(1);
    }
    EXPECT_EQ(probe.raises, 1);
    EXPECT_EQ(f.w.t.ads.shows, c.shows);
    EXPECT_EQ(f.w.t.store.Get(keys::LifeShield), 0) << "a life shield is used up";
    f.ExpectBackInTheRun();
  }
}

/// Lifts the character by a unit and ends its run in the same frame, as a contact during a climb
/// does: the camera has not followed yet.
class DeathInAClimb final : public eng::Behaviour {
  ENG_COMPONENT(DeathInAClimb)
 public:
  eng::Ref<GameObject> player;
  bool armed = false;
  void Update() override {
    if (!armed) return;
    armed = false;
    GameObject* p = player.Get();
    p->transform()->Translate({0, 1, 0});
    EventManager::Of(*this).SendPlayerDead();
  }
};

TEST(Continue, ThePanelAndTheStoredScoresShowTheSameNumberAfterADeathInAClimb) {
  ContinueRun f;
  f.Start(Fill::Never, false);
  f.w.Frames(60);
  auto* killer = f.w.scene().CreateObject("Killer")->AddComponent<DeathInAClimb>();
  killer->player = f.character.Get();
  f.w.Frames(1);
  auto* score = f.w.scene().FindObjectOfType<Score>();
  ASSERT_NE(score, nullptr);
  const double before = score->score();
  killer->armed = true;
  f.w.Frames(60);
  ASSERT_TRUE(f.OnPanel());
  const std::string shown = eng::FormatNumber(score->score());
  EXPECT_EQ(score->score(), before) << "nothing is paid once the run is over";
  EXPECT_EQ(f.w.t.store.Get(keys::LastScore(scenes::World1)), shown);
  EXPECT_EQ(f.w.t.store.Get(keys::BestScore(scenes::World1)), shown);
  auto* endScore = Named(f.w.scene(), "EndScore")->GetComponent<eng::Text>();
  EXPECT_EQ(endScore->text(), CVSParser::Of(*f.w.t.engine).GetTextFromId("ID_SCORE", 0) + " " + shown);

  // After a continue the camera follows and pays again.
  EventManager::Of(*f.w.t.engine).SendRewardedAdsRespawn();
  f.w.Frames(30);
  EXPECT_GT(score->score(), before);
}

TEST(Continue, TheRespawnPutsTheCharacterAtTheCamera) {
  ContinueRun f;
  f.Start(Fill::Never, true);
  f.w.Frames(90);
  f.Die();
  f.camera->transform()->SetPosition({0.7f, f.camera->transform()->position().y + 1, -10});
  const float z = f.character->transform()->position().z;
  f.button->Click();
  eng::Vector3 p = f.character->transform()->position();
  EXPECT_FLOAT_EQ(p.x, 0.7f);
  EXPECT_FLOAT_EQ(p.y, f.camera->transform()->position().y);
  EXPECT_FLOAT_EQ(p.z, z) << "the character keeps its own depth";
  f.ExpectBackInTheRun();
}

TEST(Continue, AnAdvertisementClosedEarlyGivesNothingAndAsksForNoOther) {
  ContinueRun f;
  f.Start(Fill::AtOnce, false);
  f.Die();
  f.button->Click();
  const int loads = f.w.t.ads.loads;
  ASSERT_NE(f.w.t.ads.shown(), nullptr);
  f.w.t.ads.shown()->End(false);
  f.w.Frames(600);
  EXPECT_TRUE(f.OnPanel()) << "the run stays over";
  EXPECT_FALSE(f.button->interactable);
  EXPECT_EQ(f.w.t.ads.loads, loads) << "no new load until the next request";
  EXPECT_NE(Named(f.w.scene(), "PlayAgainButton"), nullptr);
}

// The button after the load is asked for at the start of the run: at once, and 3 s later.
TEST(Continue, TheButtonFollowsWhatCanBeOfferedAtOnceAndThreeSecondsLater) {
  struct Case {
    const char* name;
    Fill fill;
    bool lifeShield;
    bool atOnce, later;
  } cases[] = {
      {"loaded at once", Fill::AtOnce, false, true, true},
      {"loaded within the 3 s", Fill::WhenTold, false, false, true},
      {"no fill", Fill::Never, false, false, false},
      {"no fill, a life shield held", Fill::Never, true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ContinueRun f;
    f.Start(c.fill, c.lifeShield);
    EXPECT_EQ(f.button->interactable, c.atOnce);
    f.w.Frames(60);
    f.w.t.ads.FillNow();
    EXPECT_EQ(f.button->interactable, c.atOnce) << "a load is noticed only when looked at";
    f.w.Frames(3 * 60);
    EXPECT_EQ(f.button->interactable, c.later);
  }
}

// The panel stops game time: the second look at the load still comes, and a pale button says why.
TEST(Continue, ADeathSoonAfterTheRequestStillSeesTheAdvertisementLoadAndAPaleButtonSaysWhy) {
  ContinueRun f;
  f.Start(Fill::WhenTold, false);
  f.w.Frames(30);
  f.Die();
  ASSERT_TRUE(f.OnPanel());
  GameObject* notice = Named(f.w.scene(), "NoOfferText");
  ASSERT_NE(notice, nullptr);
  auto* caption = f.button->transform()->Find("Row")->Find("Label")->gameObject()->GetComponent<eng::Text>();
  auto* icon = f.button->transform()->Find("Row")->Find("Icon")->gameObject()->GetComponent<eng::Image>();
  EXPECT_FALSE(f.button->interactable);
  EXPECT_TRUE(notice->activeInHierarchy()) << "nothing to offer, and the panel says so";
  EXPECT_EQ(notice->GetComponent<eng::Text>()->text(), CVSParser::Of(*f.w.t.engine).GetTextFromId("ID_NO_CONTINUE", 0));
  EXPECT_EQ(caption->DisabledFactor(), 0.5f) << "the caption dims with its button";
  EXPECT_EQ(icon->DisabledFactor(), 0.5f) << "and so does the icon";
  EXPECT_EQ(notice->GetComponent<eng::Text>()->DisabledFactor(), 1.0f) << "the notice does not";

  f.w.t.ads.FillNow();
  f.w.Frames(3 * 60);
  EXPECT_TRUE(f.OnPanel());
  EXPECT_TRUE(f.button->interactable) << "the advertisement that loaded meanwhile is offered";
  EXPECT_FALSE(notice->activeInHierarchy());
  EXPECT_EQ(caption->DisabledFactor(), 1.0f);
  RespawnProbe probe{*f.w.t.engine};
  f.button->Click();
  EXPECT_EQ(f.w.t.ads.shows, 1);
  f.w.t.ads.shown()->End(true);
  f.w.Frames(1);
  EXPECT_EQ(probe.raises, 1);
  f.ExpectBackInTheRun();
}

TEST(Continue, ASecondDeathOffersAgainAndNothingLoadedStillContinuesWithALoadingError) {
  ContinueRun f;
  f.Start(Fill::WhenTold, false);
  f.w.t.ads.FillNow();
  f.w.Frames(3 * 60);
  f.Die();
  f.button->Click();
  f.w.t.ads.shown()->End(true);
  f.w.Frames(1);
  ASSERT_FALSE(f.OnPanel());
  EXPECT_EQ(f.w.t.ads.loads, 2) << "the reward asks for the next advertisement";

  // Dying again before anything has loaded: the button is on (the reward turned it on), but there
  // is nothing to show.
  f.Die();
  EXPECT_EQ(f.Offer(), "advertisement");
  ASSERT_TRUE(f.button->interactable);
  eng::LogCapture log;
  RespawnProbe probe{*f.w.t.engine};
  f.button->Click();
  EXPECT_EQ(probe.raises, 1) << "granted without an advertisement";
  EXPECT_EQ(log.Count("Loading Error"), 1);
  EXPECT_EQ(f.w.t.ads.shows, 1);
  f.ExpectBackInTheRun();

  // A life shield picked up meanwhile pays for the third.
  f.w.t.store.Set(keys::LifeShield, 1);
  f.Die();
  EXPECT_EQ(f.Offer(), "life shield");
  EXPECT_TRUE(f.button->interactable);
}

TEST(Continue, ARewardFromAnotherThreadActsOnTheGameOnlyOnTheMainThread) {
  ContinueRun f;
  f.Start(Fill::AtOnce, false);
  f.Die();
  f.button->Click();
  RespawnProbe probe{*f.w.t.engine};
  std::thread service([&] { f.w.t.ads.shown()->End(true); });
  service.join();
  EXPECT_EQ(probe.raises, 0);
  EXPECT_TRUE(f.OnPanel()) << "nothing of the game was touched from the service's thread";
  EXPECT_EQ(f.w.t.engine->mainThread().pending(), 1u);
  f.w.Frames(1);
  EXPECT_EQ(probe.raises, 1);
  EXPECT_TRUE(probe.onMainThread);
  f.ExpectBackInTheRun();
}

TEST(Continue, ARewardArrivingAfterTheSceneWasLeftDoesNothing) {
  ContinueRun f;
  f.Start(Fill::AtOnce, false);
  f.Die();
  f.button->Click();
  FakeAdvertising::Ad* shown = f.w.t.ads.shown();
  shown->End(true);  // queued for the next frame...
  f.w.t.Load([](eng::Scene&) {}, "Elsewhere");  // ...which is in another scene
  RespawnProbe probe{*f.w.t.engine};
  f.w.Frames(2);
  EXPECT_EQ(probe.raises, 0);
  EXPECT_EQ(f.w.t.ads.ads(), 0u) << "the scene's advertisement went with it";
}

// The bot through the whole loop, on the local advertising service and its card: every death is
// continued by an advertisement watched to the end (pressing the card's close button would end it
// without a reward, and the run with it).
TEST(Continue, TheBotContinuesEachDeathByWatchingTheAdvertisementToItsEnd) {
  eng::LocalAdvertising ads;  // outlives the engine, whose card points at it
  TestEngine t;
  eng::Services services = t.services();
  services.advertising = &ads;
  t.ReplaceEngine(services);
  play::InstallSystems(*t.engine, {});
  t.engine->AddSystem(ads.MakeCard());
  play::Autoplay::Install(*t.engine);
  content::RegisterScenes(*t.engine);
  ASSERT_TRUE(t.engine->LoadSceneNow(scenes::World1));
  RespawnProbe probe{*t.engine};
  t.Frames(4 * 60);  // past the button's second look at the load
  for (int death = 1; death <= 2; death++) {
    SCOPED_TRACE("death " + std::to_string(death));
    EventManager::Of(*t.engine).SendPlayerDead();
    int shownFrames = 0, frames = 0;
    for (; frames < 600 && probe.raises < death; frames++) {
      t.Frames(1);
      shownFrames += ads.showing();
    }
    EXPECT_EQ(probe.raises, death) << "after " << frames << " frames";
    EXPECT_GE(shownFrames, 5 * 60 - 1) << "watched to the end";
    EXPECT_EQ(t.context().time().timeScale(), 1);
    t.Frames(120);
    EXPECT_EQ(probe.raises, death) << "once per death";
  }
}

// The play action, from the stored settings it reads.
TEST(ChangeLevelPlay, LoadsTheWorldToResumeOrWorldOneWithOneLineForASceneThatIsMissing) {
  struct Case {
    const char* name;
    const char* resetWorld;    // null: absent
    bool tutorialCompleted;    // "TutorialWorldPortalJumps" present
    bool tutorialBuilt;
    const char* loads;
    int logLines;
  } cases[] = {
      {"first play", nullptr, false, true, "TutorialWorld", 0},
      {"the tutorial first, whatever was entered", "World3", false, true, "TutorialWorld", 0},
      {"after the tutorial, nothing entered", nullptr, true, true, "World1", 0},
      {"after the tutorial, an empty name", "", true, true, "World1", 0},
      {"the world entered last", "World3", true, true, "World3", 0},
      {"a stored world that does not exist", "World42", true, true, "World1", 1},
      {"a tutorial not built", nullptr, false, false, "World1", 1},
      // Scenes that are there but no world: a stored name never opens them.
      {"the interlude", "PhotoWorld", true, true, "World1", 1},
      {"a developers' scene", "Playground", true, true, "World1", 1},
      {"the menu", "MainMenu", true, true, "World1", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestEngine t;
    for (const char* name : {"World1", "World3", "PhotoWorld", "Playground", "MainMenu"})
      t.engine->RegisterScene(name, [](eng::Scene&) {});
    if (c.tutorialBuilt) t.engine->RegisterScene("TutorialWorld", [](eng::Scene&) {});
    if (c.resetWorld) t.store.Set(keys::ResetWorldName, c.resetWorld);
    if (c.tutorialCompleted) t.store.Set(keys::PortalJumps(scenes::TutorialWorld), 1);
    ChangeLevel* play = nullptr;
    t.Load([&](eng::Scene& s) { play = s.CreateObject("Buttons")->AddComponent<ChangeLevel>(); }, "World7");
    eng::LogCapture log;
    play->ChangeLocation();
    t.Frames(1);
    EXPECT_EQ(t.scene().name(), c.loads);
    EXPECT_EQ(log.Count("\n"), c.logLines) << log.Text();
  }
}

TEST(ChangeLevelPlay, AWorldRecordsItselfSoPlayThereStartsItAgain) {
  GameWorld w;
  for (const char* name : {"World1", "MainMenu"})
    w.t.engine->RegisterScene(name, [](eng::Scene& s) {
      if (s.name() == scenes::World1) content::BuildWorld(s);
    });
  w.t.store.Set(keys::PortalJumps(scenes::TutorialWorld), 1);
  w.t.engine->LoadSceneNow("World1");
  w.Frames(1);
  EXPECT_EQ(w.t.store.Get(keys::ResetWorldName), "World1");
  w.bus().SendPlayerDead();  // the panel and its buttons come up
  w.Frames(1);
  Named(w.scene(), "PlayAgainButton")->GetComponent<eng::Button>()->Click();
  w.Frames(1);
  EXPECT_EQ(w.t.context().time().timeScale(), 1) << "the world played again starts running, not frozen like the panel";
  w.bus().SendPlayerDead();
  w.Frames(1);
  Named(w.scene(), "MenuButton")->GetComponent<eng::Button>()->Click();
  w.Frames(1);
  EXPECT_EQ(w.t.engine->scenesLoaded(), (std::vector<std::string>{"World1", "World1", "MainMenu"}));
}

}  // namespace
