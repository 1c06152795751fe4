// Records of whole runs: a bot's run in a loop with steps that vary as a window's do, played back
// headless, ends the same; the end-of-run panel's watch button plays the run that just ended on a
// throw-away copy of the settings, marked as a replay, and comes back to that panel.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>

#include "TestEngine.h"
#include "backends/local/LocalAdvertising.h"
#include "content/Content.h"
#include "core/Contract.h"
#include "core/EventManager.h"
#include "core/Player.h"
#include "core/Score.h"
#include "frontend/CVSParser.h"
#include "frontend/SoundManager.h"
#include "platform/core/Log.h"
#include "platform/core/Number.h"
#include "platform/core/Resources.h"
#include "platform/core/Time.h"
#include "platform/input/InputSystem.h"
#include "platform/render/Button.h"
#include "platform/render/Image.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/Text.h"
#include "platform/replay/RunRecord.h"
#include "platform/store/Store.h"
#include "play/Autoplay.h"
#include "play/Replays.h"
#include "play/Report.h"
#include "play/Systems.h"
#include "progression/Achievements.h"
#include "progression/MiniQuests.h"

namespace {

namespace fs = std::filesystem;

fs::path TempDir(const std::string& name) {
  fs::path d = ProcessTempDir() / "replay" / name;
  fs::remove_all(d);
  fs::create_directories(d);
  return d;
}

/// Removes a test's folder when the test ends, failed or not.
struct RemovedAtEnd {
  fs::path dir;
  ~RemovedAtEnd() {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
};

/// The report's figures a run is judged by.
std::map<std::string, std::string> Figures(const std::string& json) {
  std::map<std::string, std::string> out;
  static const std::regex field(R"re("(frames|gameSeconds|score|platforms|deaths|continues)":([^,}]*))re");
  for (auto it = std::sregex_iterator(json.begin(), json.end(), field); it != std::sregex_iterator(); ++it)
    out[(*it)[1]] = (*it)[2];
  return out;
}

/// The whole game on the local advertising service (its card counts frames), with its run report
/// and records.
struct Game {
  eng::LocalAdvertising ads;  // outlives the engine, whose card points at it
  TestEngine t;
  play::RunReport* report = nullptr;
  play::Replays* replays = nullptr;

  explicit Game(play::ReplayOptions options, uint64_t seed = 1) : t(seed) {
    eng::Services services = t.services();
    services.advertising = &ads;
    t.ReplaceEngine(services);
    play::InstallSystems(*t.engine, {});
    t.engine->AddSystem(ads.MakeCard());
    auto r = std::make_unique<play::RunReport>(EventManager::Of(*t.engine));
    report = r.get();
    t.engine->AddSystem(std::move(r));
    options.build = "test";
    replays = play::Replays::Install(*t.engine, options);
    content::RegisterScenes(*t.engine);
  }

  /// The bot, but from time to time a player who steers hard away from where the bot aims and
  /// fires nothing, for almost seven seconds: the climb misses its platforms, and a fall ends the run.
  void InstallClumsyBot() {
    auto bot = std::make_shared<play::Autoplay>();
    eng::Engine& engine = *t.engine;
    engine.system<eng::InputSystem>()->SetScript([bot, &engine] {
      eng::ScriptedInputFrame f = bot->Next(engine);
      const long phase = engine.frames() % 1200;
      if (phase > 500 && phase < 900 && engine.context().time().timeScale() > 0) {
        f.tilt = f.tilt > 0 ? -1.0f : 1.0f;  // away from where the bot aims
        f.tap = false;
      }
      return f;
    });
  }
  /// Plays what the player plays until the record's frames run out; returns the frames played.
  long PlayToTheEnd(long limit = 100000) {
    long n = 0;
    while (replays->watching() && n < limit) {
      std::optional<double> step = replays->player().NextStep();
      if (!step) break;  // watching with nothing left to play: no frame would ever end it
      t.engine->Frame(*step);
      n++;
    }
    return n;
  }
};

}  // namespace

// 7,200 frames with steps between 8 ms and 33 ms in whole microseconds, as a window's loop makes
// them, falls and continuations included; played back headless, the report is the same.
TEST(Replay, ABotRunOfSevenThousandTwoHundredVaryingFramesPlaysBackTheSame) {
  const fs::path dir = TempDir("varying");
  const std::string file = (dir / "run.orvrec").string();
  std::string recorded;
  {
    Game g({.build = "", .dataDir = (dir / "data").string(), .recordFile = file}, 5);
    g.InstallClumsyBot();
    ASSERT_TRUE(g.t.engine->LoadSceneNow(scenes::World1));
    uint32_t jitter = 12345;
    for (int i = 0; i < 7200; i++) {
      jitter = jitter * 1664525u + 1013904223u;
      const int micros = 8333 + static_cast<int>((jitter >> 8) % 25000);
      g.t.engine->Frame(micros / 1e6);
    }
    g.replays->Finish();
    recorded = g.report->Json(*g.t.engine);
    // A fall brings up the end-of-run panel, whose continue the bot takes; the last one ends the run.
    EXPECT_GT(g.report->continues() + g.report->deaths(), 0) << "the run must show that falls play back too: " << recorded;
  }
  eng::RecordReadResult r = eng::ReadRunRecord(file);
  ASSERT_EQ(r.error, eng::RecordError::None) << r.message;
  ASSERT_EQ(r.record.frames.size(), 7200u);
  EXPECT_TRUE(r.record.end);

  Game g({}, 99);  // another seed: the record brings its own random source
  const std::string scene = r.record.start.scene;
  g.replays->Play(std::move(r.record), false);
  ASSERT_TRUE(g.t.engine->LoadSceneNow(scene));
  EXPECT_EQ(g.PlayToTheEnd(), 7200);
  EXPECT_TRUE(g.replays->ended());
  const std::string played = g.report->Json(*g.t.engine);
  EXPECT_EQ(Figures(played), Figures(recorded)) << recorded << "\n" << played;
  EXPECT_EQ(Figures(played).size(), 6u);
  fs::remove_all(dir);
}

// A record carries the settings its run started with, and the replay runs on them, whatever the
// player has changed since: the tilt factor and the volume (floats, to the bit), the language and
// the worn skin.
TEST(Replay, AReplayRunsOnTheSettingsItsRunStartedWith) {
  const fs::path dir = TempDir("settings");
  const RemovedAtEnd removed{dir};
  Game g({.build = "", .dataDir = (dir / "data").string(), .recordFile = ""}, 3);
  const float tilt = 0.37f, volume = 0.63f;  // neither is a short decimal in binary
  g.t.store.Set(keys::AccelerationSpeed, tilt);
  g.t.store.Set(keys::Volume, volume);
  g.t.store.Set(keys::LangId, 2);
  g.t.store.Set(keys::PlayerSkin, "PlayerAlienSkin");
  g.t.store.Set(keys::ActiveSkinShop, "PlayerAlienSkin");
  ASSERT_TRUE(g.t.engine->LoadSceneNow(scenes::World1));
  g.t.Frames(60);
  // The player changes everything before the run is watched.
  g.t.store.Set(keys::AccelerationSpeed, 0.9f);
  g.t.store.Set(keys::Volume, 1.0f);
  g.t.store.Set(keys::LangId, 0);
  g.t.store.DeleteKey(keys::PlayerSkin);
  g.t.store.DeleteKey(keys::ActiveSkinShop);
  g.t.engine->LoadScene(scenes::MainMenu);
  g.t.Frames(1);
  ASSERT_TRUE(g.replays->Watch(scenes::World1, play::Replays::Which::Latest));
  g.t.Frames(1);
  ASSERT_TRUE(g.replays->watching());
  for (int i = 0; i < 2; i++) g.t.engine->Frame(*g.replays->player().NextStep());

  eng::Store& played = *g.t.engine->services().store;
  ASSERT_NE(&played, &g.t.store);
  EXPECT_EQ(played.Get(keys::AccelerationSpeed, -1.0f), tilt);
  EXPECT_EQ(played.Get(keys::Volume, -1.0f), volume);
  EXPECT_EQ(played.Get(keys::LangId), 2);
  EXPECT_EQ(played.Get(keys::PlayerSkin), "PlayerAlienSkin");
  // And the run reads them as it did.
  eng::Scene& scene = g.t.scene();
  auto* player = scene.FindWithTag(tags::Player)->GetComponent<Player>();
  ASSERT_TRUE(player);
  EXPECT_EQ(player->accelerationSpeed(), tilt * 30) << "the tilt factor of the run";
  auto* sound = scene.FindObjectOfType<SoundManager>();
  ASSERT_TRUE(sound);
  EXPECT_EQ(sound->volume(), volume);
  auto* body = scene.FindWithTag(tags::Player)->transform()->Find("Body")->gameObject()->GetComponent<eng::SpriteRenderer>();
  EXPECT_EQ(body->sprite, body->context().resources().Load<eng::Sprite>("Players/PlayerAlienSkin"));
  auto* quests = scene.FindObjectOfType<MiniQuests>();
  ASSERT_TRUE(quests);
  ASSERT_FALSE(quests->activeQuests().empty());
  const std::string german = CVSParser::Of(*g.t.engine).GetTextFromId(quests->activeQuests()[0]->Description, 2);
  ASSERT_FALSE(german.empty());
  eng::GameObject* line = nullptr;
  for (auto& o : scene.objects())
    if (auto* text = o->GetComponent<eng::Text>(); text && !o->isTemplate() && text->text().rfind(german, 0) == 0) line = o.get();
  EXPECT_TRUE(line) << "the quest lines in the run's language";

  g.replays->Skip();
  g.PlayToTheEnd();
  g.t.Frames(1);
  EXPECT_EQ(g.t.engine->services().store, &g.t.store);
  EXPECT_EQ(g.t.store.Get(keys::AccelerationSpeed, -1.0f), 0.9f) << "the player's own settings untouched";
  EXPECT_FALSE(g.t.store.HasKey(keys::PlayerSkin));
  g.t.context().time().SetTimeScale(1);
  fs::remove_all(dir);
}

// The run that just ended, watched from its end-of-run panel: the world again from its start on a
// copy of the settings it started with, with the replay's marker; the same score at the end, the
// player's settings untouched, then the menu, running.
/// What the end-of-run panel shows and offers, as a player reads it.
struct PanelState {
  bool shown = false;
  float timeScale = -1;
  std::string score, best;
  bool canContinue = false;
  const eng::Sprite* offer = nullptr;
  std::vector<std::string> buttons;  // the panel's buttons a player sees
  bool operator==(const PanelState&) const = default;
};
PanelState PanelNow(eng::Scene& scene) {
  PanelState p;
  eng::GameObject* panel = nullptr;
  for (auto& o : scene.objects())
    if (o->name == "EndGamePanel" && !o->isTemplate()) panel = o.get();
  if (!panel) return p;
  p.shown = panel->activeInHierarchy();
  p.timeScale = scene.engine().context().time().timeScale();
  auto text = [&](const char* name) {
    eng::GameObject* o = scene.Find(name);
    return o ? o->GetComponent<eng::Text>()->text() : std::string("(none)");
  };
  p.score = text("EndScore");
  p.best = text("BestScore");
  if (eng::GameObject* c = scene.Find(objects::ContinueButton)) {
    p.canContinue = c->GetComponent<eng::Button>()->interactable;
    p.offer = c->transform()->Find("Row")->Find("Icon")->gameObject()->GetComponent<eng::Image>()->sprite.get();
  }
  for (const char* name : {"ContinueButton", "PlayAgainButton", "MenuButton", "WatchButton", "ShareButton"})
    if (eng::GameObject* o = scene.Find(name); o && o->GetComponent<eng::Image>()->tint.a > 0) p.buttons.push_back(name);
  return p;
}

// The panel's watch button plays the run that just ended, marked as a replay, on a throw-away copy
// of the settings and with nothing of the panel's to press, then comes back to that panel.
TEST(Replay, TheWatchButtonPlaysTheRunThatJustEndedThenComesBackToItsPanel) {
  const fs::path dir = TempDir("watch");
  const RemovedAtEnd removed{dir};
  const std::string data = (dir / "data").string();
  Game g({.build = "", .dataDir = data, .recordFile = ""}, 5);
  g.InstallClumsyBot();
  ASSERT_TRUE(g.t.engine->LoadSceneNow(scenes::World1));
  // Climb until the first fall's panel is up and its watch button is on.
  eng::Button* watch = nullptr;
  for (int i = 0; i < 6000 && !watch; i++) {
    g.t.Frames(1);
    eng::GameObject* o = g.t.scene().Find(objects::WatchButton);
    if (o && o->activeInHierarchy() && g.t.context().time().timeScale() == 0) watch = o->GetComponent<eng::Button>();
  }
  ASSERT_TRUE(watch) << "no end-of-run panel in 6000 frames";
  g.t.engine->system<eng::InputSystem>()->SetScript(nullptr);  // the bot leaves the panel alone now
  g.t.Frames(5 * 60);  // the panel settles and the advertisement has loaded
  const std::string scoreBefore = Figures(g.report->Json(*g.t.engine))["score"];
  EXPECT_NE(scoreBefore, "0") << "the run scored";
  const PanelState before = PanelNow(g.t.scene());
  ASSERT_TRUE(before.shown);
  EXPECT_TRUE(before.canContinue);
  EXPECT_EQ(before.buttons, (std::vector<std::string>{"ContinueButton", "PlayAgainButton", "MenuButton",
                                                     "WatchButton", "ShareButton"}));
  const std::string settingsBefore = g.t.store.Get(keys::ResetWorldName);
  const size_t loads = g.t.engine->scenesLoaded().size();

  for (bool skip : {false, true}) {
    SCOPED_TRACE(skip ? "skipped" : "watched to the end");
    g.t.scene().Find(objects::WatchButton)->GetComponent<eng::Button>()->Click();
    g.t.Frames(1);  // the world loads again at the end of the frame
    ASSERT_TRUE(g.replays->watching());
    EXPECT_EQ(g.t.scene().name(), scenes::World1);
    EXPECT_NE(g.t.engine->services().store, &g.t.store) << "a throw-away copy";
    EXPECT_EQ(g.t.engine->services().gameService, g.t.engine->standIns().gameService) << "a stand-in";
    eng::GameObject* marker = g.t.scene().Find(objects::ReplayMarker);
    ASSERT_TRUE(marker);
    g.t.engine->Frame(*g.replays->player().NextStep());
    eng::Text* tag = marker->GetComponentInChildren<eng::Text>();
    ASSERT_TRUE(tag);
    EXPECT_EQ(tag->text(), "Replay");
    EXPECT_EQ(g.t.scene().Find("PauseButton")->GetComponent<eng::Image>()->tint.a, 0)
        << "the pause button cannot act while watching";
    if (skip) {
      g.replays->Skip();
      EXPECT_TRUE(g.replays->fastForwarding());
      EXPECT_GT(g.replays->speed(), 100) << "the rest is run many frames at a time";
    }

    std::string scoreAtEnd;
    bool panelButtonsHidden = true;
    while (g.replays->watching()) {
      std::optional<double> step = g.replays->player().NextStep();
      ASSERT_TRUE(step);
      if (g.replays->player().played() + 1 == g.replays->player().record().frames.size()) {
        scoreAtEnd = Figures(g.report->Json(*g.t.engine))["score"];
        panelButtonsHidden = PanelNow(g.t.scene()).buttons.empty();
      }
      g.t.engine->Frame(*step);
    }
    EXPECT_EQ(scoreAtEnd, scoreBefore) << "the same run, to the same score";
    EXPECT_TRUE(panelButtonsHidden) << "the replay's own panel offers nothing";
    g.t.Frames(1);
    EXPECT_EQ(g.t.engine->scenesLoaded().size(), loads + (skip ? 2 : 1)) << "no scene left or loaded: the run is back";
    EXPECT_EQ(g.t.engine->services().store, &g.t.store) << "the player's settings again";
    EXPECT_EQ(g.t.engine->services().gameService, &g.t.gameService) << "the player's game service again";
    EXPECT_EQ(g.t.engine->services().shareSheet, &g.t.shareSheet);
    EXPECT_EQ(g.t.engine->services().cacheDir, g.t.cacheDir);
    EXPECT_EQ(g.t.store.Get(keys::ResetWorldName), settingsBefore);
    EXPECT_EQ(g.t.scene().Find(objects::ReplayMarker), nullptr);
    EXPECT_EQ(PanelNow(g.t.scene()), before) << "the same panel, the same offers";
    EXPECT_NE(g.t.scene().Find("PauseButton"), nullptr);
  }

  // The run is the player's again: the continue offer is taken and the climb goes on.
  auto* score = g.t.scene().FindObjectOfType<Score>();
  ASSERT_TRUE(score);
  g.t.scene().Find(objects::ContinueButton)->GetComponent<eng::Button>()->Click();
  for (int i = 0; i < 900 && g.t.context().time().timeScale() == 0; i++) g.t.Frames(1);
  EXPECT_EQ(g.t.context().time().timeScale(), 1) << "continued after the advertisement";
  g.t.Frames(60);
  EXPECT_GT(score->score(), std::stod(scoreBefore));
  // And its record went on with it: what it keeps ends with the score the run reached.
  g.t.engine->LoadScene(scenes::MainMenu);
  g.t.Frames(1);
  g.replays->Finish();
  eng::RecordReadResult latest = eng::ReadRunRecord(play::Replays::PathOf(data, scenes::World1,
                                                                             play::Replays::Which::Latest));
  ASSERT_EQ(latest.error, eng::RecordError::None) << latest.message;
  ASSERT_TRUE(latest.record.end);
  EXPECT_GT(latest.record.end->score, std::stod(scoreBefore));
  EXPECT_TRUE(fs::exists(play::Replays::PathOf(data, scenes::World1, play::Replays::Which::Best)));
  g.t.context().time().SetTimeScale(1);

  // The menu's best-score card of World1 watches the best run kept; a world with none has no button.
  g.t.Frames(2);
  eng::GameObject* open = g.t.scene().Find("BestScoreButton");
  ASSERT_TRUE(open);
  open->GetComponent<eng::Button>()->Click();
  g.t.Frames(60);
  eng::GameObject* panel = g.t.scene().Find("BestScorePanel");
  ASSERT_TRUE(panel);
  eng::GameObject* c1 = g.t.scene().Find("World1Card");
  eng::GameObject* c0 = g.t.scene().Find("TutorialWorldCard");
  ASSERT_TRUE(c1 && c0);
  eng::Transform* w1 = c1->transform();
  eng::Transform* w2 = c0->transform();
  eng::Transform* cardWatch = w1->Find(objects::WatchButton);
  ASSERT_TRUE(cardWatch);
  EXPECT_TRUE(cardWatch->gameObject()->activeSelf());
  EXPECT_FALSE(w2->Find(objects::WatchButton)->gameObject()->activeSelf());
  cardWatch->gameObject()->GetComponent<eng::Button>()->Click();
  g.t.Frames(1);
  EXPECT_TRUE(g.replays->watching());
  EXPECT_EQ(g.t.scene().name(), scenes::World1);
  g.replays->Skip();
  g.t.engine->Frame(*g.replays->player().NextStep());
  EXPECT_FALSE(g.replays->watching()) << "a skip ends the watching";
  g.t.Frames(1);
  EXPECT_EQ(g.t.scene().name(), scenes::MainMenu);
  EXPECT_EQ(g.t.engine->services().store, &g.t.store);
  fs::remove_all(dir);
}

namespace {

/// A kept record of World1 made by hand: its start with `settings`, and `frames` frames of 1/60 s
/// with no input (the character bounces where it stands). No frames: one cut after its start.
void KeepRecord(const fs::path& dataDir, std::vector<eng::RecordedSetting> settings, int frames) {
  eng::RecordStart start;
  start.build = "test";
  start.scene = std::string(scenes::World1);
  start.timeScale = 1;
  for (uint32_t i = 0; i < 4; i++) start.random[i] = 0x9e3779b9u * (i + 1);
  start.screenWidth = 540;
  start.screenHeight = 960;
  start.settings = std::move(settings);
  std::string bytes = eng::RunRecordEncoder::Begin(start);
  eng::RunRecordEncoder enc;
  for (int i = 0; i < frames; i++) {
    eng::RecordedFrame f;
    f.step = 1.0 / 60.0;
    enc.Add(f, nullptr, 0);
    if (enc.BlockFull()) bytes += enc.TakeBlock();
  }
  bytes += enc.TakeBlock();
  if (frames > 0) bytes += eng::RunRecordEncoder::End({0});
  const std::string path =
      play::Replays::PathOf(dataDir.string(), scenes::World1, play::Replays::Which::Best);
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

}  // namespace

// A kept best run whose settings say an achievement was earned and not reported yet: watched, the
// run reports it to a stand-in; the player's own game service, share sheet and opener hear
// nothing, and they are back once the menu is.
TEST(Replay, AKeptRecordPlaysOnStandInsThatReachNothingOfThePlayers) {
  const fs::path dir = TempDir("stand-ins");
  const std::string achievement = keys::Achievement(Achievements::kTable[0].name).name;
  KeepRecord(dir / "data", {{achievement, 1}, {keys::PortalJumps(scenes::TutorialWorld).name, 1}}, 120);
  Game g({.build = "", .dataDir = (dir / "data").string(), .recordFile = ""}, 5);
  g.t.gameService.signedIn = true;
  ASSERT_TRUE(g.t.engine->LoadSceneNow(scenes::MainMenu));
  g.t.Frames(2);
  g.t.gameService.reports.clear();
  ASSERT_TRUE(g.replays->Watch(scenes::World1, play::Replays::Which::Best));
  g.t.Frames(1);
  ASSERT_TRUE(g.replays->watching());
  const eng::Services& now = g.t.engine->services();
  EXPECT_EQ(now.gameService, g.t.engine->standIns().gameService);
  EXPECT_EQ(now.shareSheet, g.t.engine->standIns().shareSheet);
  EXPECT_EQ(now.urlOpener, g.t.engine->standIns().urlOpener);
  EXPECT_EQ(now.cacheDir, "");
  EXPECT_EQ(now.store->GetInt(achievement), 1) << "the record's own settings";
  EXPECT_EQ(g.PlayToTheEnd(300), 120);
  EXPECT_EQ(g.t.gameService.reports, std::vector<std::string>{}) << "the record reported to the player's service";
  g.t.Frames(1);
  EXPECT_EQ(g.t.scene().name(), scenes::MainMenu);
  EXPECT_EQ(now.gameService, &g.t.gameService);
  EXPECT_EQ(now.shareSheet, &g.t.shareSheet);
  EXPECT_EQ(now.urlOpener, &g.t.opener);
  EXPECT_EQ(now.cacheDir, g.t.cacheDir);
  EXPECT_EQ(g.t.store.GetInt(achievement), 0);
  fs::remove_all(dir);
}

// A kept record cut after its start has nothing to play: watching it is refused with a notice for
// a few seconds, the menu stays and runs; nothing is left waiting for a frame that never comes.
TEST(Replay, ARecordWithNothingToPlayIsRefusedWithANoticeAndTheMenuStays) {
  const fs::path dir = TempDir("nothing");
  KeepRecord(dir / "data", {}, 0);
  Game g({.build = "", .dataDir = (dir / "data").string(), .recordFile = ""}, 5);
  ASSERT_TRUE(g.t.engine->LoadSceneNow(scenes::MainMenu));
  g.t.Frames(2);
  eng::LogCapture log;
  EXPECT_FALSE(g.replays->Watch(scenes::World1, play::Replays::Which::Best));
  EXPECT_EQ(log.Count("holds no frames"), 1) << log.Text();
  g.t.Frames(1);
  EXPECT_FALSE(g.replays->watching());
  EXPECT_EQ(g.t.scene().name(), scenes::MainMenu);
  eng::GameObject* notice = g.t.scene().Find(objects::ReplayNotice);
  ASSERT_TRUE(notice);
  eng::Text* text = notice->GetComponentInChildren<eng::Text>();
  ASSERT_TRUE(text);
  EXPECT_EQ(text->text(), "This replay cannot be played");
  g.t.Frames(200);
  EXPECT_FALSE(g.t.scene().Find(objects::ReplayNotice)) << "the notice goes after a few seconds";

  // Handed over directly, a record without frames is not played either.
  eng::RunRecord empty;
  empty.start.scene = std::string(scenes::World1);
  g.replays->Play(std::move(empty), true);
  ASSERT_TRUE(g.t.engine->LoadSceneNow(scenes::World1));
  EXPECT_FALSE(g.replays->watching());
  fs::remove_all(dir);
}
