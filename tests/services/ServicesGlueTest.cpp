// The game's side of the game service, the app-services kit and sharing, on the test's doubles.
#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "common/GameFixture.h"
#include "content/Scenes.h"
#include "core/Contract.h"
#include "core/EventManager.h"
#include "platform/core/Log.h"
#include "platform/render/Canvas.h"
#include "platform/render/Image.h"
#include "platform/render/Layout.h"
#include "platform/render/Renderer.h"
#include "platform/store/Store.h"
#include "play/Systems.h"
#include "services/AppServicesController.h"
#include "services/InitGameServices.h"
#include "services/Share.h"
#include "services/ShowServiceAchievements.h"

namespace {

/// Counts the game-service events, and whether each came on the main thread.
class SignInProbe final : public eng::Object {
 public:
  // Subscribed from construction, so a probe counts only what is raised after it is made. The
  // tests therefore create it before the sign-in component's scene is loaded.
  explicit SignInProbe(eng::Engine& engine) : _engine(engine) {
    EventManager::Of(_engine).OnGameServiceInit.Subscribe<&SignInProbe::Heard>(this);
  }
  // Taken off by hand, through the engine the probe holds by reference: the probe has to be
  // destroyed before that engine. Declaring it after the engine in a test gives that order.
  ~SignInProbe() override { EventManager::Of(_engine).OnGameServiceInit.Unsubscribe<&SignInProbe::Heard>(this); }
  void Heard() {
    raises++;
    // Adds 1 for a raise on another thread and 0 for one on the main thread, so zero at the end
    // means none strayed.
    offMain += !_engine.mainThread().OnMainThread();
  }
  int raises = 0, offMain = 0;

 private:
  eng::Engine& _engine;
};

// Build is left to each test, so that the service double can be set up before the component
// exists.
struct SignIn : ::testing::Test {
  TestEngine t;
  InitGameServices* init = nullptr;
  void Build() {
    t.Load([&](eng::Scene& s) { init = s.CreateObject("Init")->AddComponent<InitGameServices>(); });
  }
};

TEST_F(SignIn, FailuresAreTriedFiveTimesMoreFiveSecondsApart) {
  struct Case {
    std::vector<int> statuses;
    int attempts;
    int raises;
  };
  // The statuses are the service's answers in order, 0 being success. With none listed, the first
  // attempt succeeds; five failures and a 0 make six attempts and one event; six failures use up
  // the first attempt and its five retries, and no event comes.
  for (const Case& c : {Case{{}, 1, 1}, Case{{1, 1, 1, 1, 1, 0}, 6, 1}, Case{{1, 1, 1, 1, 1, 1}, 6, 0}}) {
    SCOPED_TRACE(c.statuses.size());
    TestEngine engine;
    engine.gameService.statuses = c.statuses;
    SignInProbe probe(*engine.engine);
    InitGameServices* signIn = nullptr;
    engine.Load([&](eng::Scene& s) { signIn = s.CreateObject("Init")->AddComponent<InitGameServices>(); });
    // 1200 frames, or 20 s at 60 frames a second. Attempts 5 s apart fall at about 0, 5, 10, 15
    // and 20 s, so a sixth by now would mean they come too fast.
    engine.Frames(60 * 5 * 4);
    EXPECT_LT(engine.gameService.attempts, 6) << "no more than one attempt each 5 s";
    // Another 30 s, well past the sixth attempt at about 25 s, so that a seventh would show up in
    // the count.
    engine.Frames(60 * 30);
    EXPECT_EQ(engine.gameService.attempts, c.attempts);
    EXPECT_EQ(signIn->attempts(), c.attempts);
    EXPECT_EQ(probe.raises, c.raises);
    EXPECT_TRUE(engine.gameService.savedGames);
    EXPECT_EQ(engine.gameService.lastPrompt, eng::SignInPrompt::AtMostOnce);
  }
}

TEST_F(SignIn, APlayerSignedInAlreadyGetsNoEvent) {
  t.gameService.signedIn = true;
  SignInProbe probe(*t.engine);
  Build();
  t.Frames(60);
  EXPECT_EQ(t.gameService.attempts, 0);
  EXPECT_EQ(probe.raises, 0);
}

TEST_F(SignIn, AnAnswerFromAnotherThreadReachesTheGameOnTheMainThread) {
  t.gameService.answerAtOnce = false;
  SignInProbe probe(*t.engine);
  Build();
  t.Frames(1);
  // Joined before the check: the answer has been given in full by then, so a count of zero means
  // it is waiting for the main thread, not that it is late.
  std::thread([this] { t.gameService.Answer(); }).join();
  EXPECT_EQ(probe.raises, 0) << "not inside the service's thread";
  t.Frames(1);
  EXPECT_EQ(probe.raises, 1);
  EXPECT_EQ(probe.offMain, 0);
}

TEST_F(SignIn, TheAchievementsScreenOpensOnlyWhenSignedIn) {
  ShowServiceAchievements* show = nullptr;
  t.Load([&](eng::Scene& s) { show = s.CreateObject("Show")->AddComponent<ShowServiceAchievements>(); });
  // The same component is asked twice with only the signed-in state changed between, so the state
  // has to be looked at on each press.
  show->ShowAchievements();
  EXPECT_EQ(t.gameService.shown, 0);
  t.gameService.signedIn = true;
  show->ShowAchievements();
  EXPECT_EQ(t.gameService.shown, 1);
}

TEST(AppServices, TheCheckStoresItsOutcome) {
  for (int status : {0, 3}) {
    SCOPED_TRACE(status);
    TestEngine t;
    t.appServices.status = status;
    eng::LogCapture log;
    AppServicesController* controller = nullptr;
    t.Load([&](eng::Scene& s) { controller = s.CreateObject("App")->AddComponent<AppServicesController>(); });
    t.Frames(2);
    // The default of -1 tells an outcome that was never stored from a stored failure, which is 0.
    EXPECT_EQ(t.store.Get(keys::InitAppServices, -1), status == 0 ? 1 : 0);
    EXPECT_EQ(controller->app().valid(), status == 0);
    EXPECT_EQ(log.Text().empty(), status == 0) << log.Text();
    if (status) {
      EXPECT_NE(log.Text().find("3"), std::string::npos) << "the status is logged";
    }
  }
}

/// A world scene's share button on the test's share sheet, with the engine's renderer drawing.
struct Sharing : ::testing::Test {
  TestEngine t;
  Share* share = nullptr;
  // The systems go in before the scene loads, since the share needs a renderer to capture from.
  // The scene's name matters too: it selects whose last score the text quotes.
  void Build(const std::string& scene) {
    play::InstallSystems(*t.engine, {});
    t.Load([&](eng::Scene& s) { share = s.CreateObject("ShareButton")->AddComponent<Share>(); }, scene);
    t.Frames(1);
  }
  std::filesystem::path Picture() const { return std::filesystem::path(t.cacheDir) / "shared img.png"; }
};

TEST_F(Sharing, TheTextTheSubjectAndTheLinkAsComposed) {
  t.store.Set(keys::LastScore("World2"), "1234");
  Build("World2");
  share->ShareResult();
  EXPECT_TRUE(t.shareSheet.shared.empty()) << "the capture waits for the frame to be drawn";
  t.Frames(1);
  ASSERT_EQ(t.shareSheet.shared.size(), 1u);
  const eng::SharePayload& p = t.shareSheet.shared[0];
  EXPECT_EQ(p.text, "I was able to earn 1234 points in Orvanta!");
  EXPECT_EQ(p.subject, "This is my score");
  EXPECT_EQ(p.file, Picture().string());
  EXPECT_EQ(p.link, Share::StoreLink());
  EXPECT_EQ(p.link.rfind("https://", 0), 0u);
  EXPECT_NE(p.link.find("/store/apps/details?id="), std::string::npos);
  EXPECT_TRUE(p.target.empty());
}

TEST_F(Sharing, WithoutALastScoreTheNumberIsLeftOut) {
  // The text keeps the spaces on both sides of the missing number, hence the two in a row below.
  t.store.Set(keys::LastScore("World1"), "99");  // another world's
  Build("World2");
  share->ShareResult();
  t.Frames(1);
  ASSERT_EQ(t.shareSheet.shared.size(), 1u);
  EXPECT_EQ(t.shareSheet.shared[0].text, "I was able to earn  points in Orvanta!");
}

TEST_F(Sharing, TwoSharesOverwriteOneFullSizePicture) {
  Build("World1");
  share->ShareResult();
  t.Frames(1);
  const auto first = std::filesystem::file_size(Picture());
  std::ifstream png(Picture(), std::ios::binary);
  unsigned char head[24] = {};
  png.read(reinterpret_cast<char*>(head), sizeof head);
  // The PNG's header: width and height, big-endian, at bytes 16 and 20.
  const int w = head[16] << 24 | head[17] << 16 | head[18] << 8 | head[19];
  // For the expected height of 960 the last two bytes are 3 and 192: 3 * 256 + 192.
  const int h = head[20] << 24 | head[21] << 16 | head[22] << 8 | head[23];
  EXPECT_EQ(w, 540);
  EXPECT_EQ(h, 960);
  share->ShareResult();
  t.Frames(1);
  EXPECT_EQ(t.shareSheet.shared.size(), 2u);
  int files = 0;
  // Counts whatever is in the cache folder, so a second picture or a leftover temporary file would
  // fail the test as well.
  for ([[maybe_unused]] auto& entry : std::filesystem::directory_iterator(t.cacheDir)) files++;
  EXPECT_EQ(files, 1);
  EXPECT_GT(first, 0u);
}

// A link left where the picture goes (to a file outside the cache, or to nowhere) is replaced by
// the picture; what it pointed at is never written.
TEST_F(Sharing, ALinkInThePicturesPlaceIsReplacedNotWrittenThrough) {
  namespace fs = std::filesystem;
  const fs::path outside = ProcessTempDir() / "sharing-outside.txt", nowhere = ProcessTempDir() / "sharing-nowhere";
  for (const fs::path& target : {outside, nowhere}) {
    SCOPED_TRACE(target.string());
    std::ofstream(outside) << "the player's own file";
    // Clears the picture left by the round before, as a link can't be created over an existing
    // file. In the first round there is nothing to remove, which is no error.
    fs::remove(Picture());
    fs::create_symlink(target, Picture());
    // The scene is built in the first round only; the second shares again from the same component.
    if (!share) Build("World1");
    share->ShareResult();
    t.Frames(1);
    EXPECT_FALSE(fs::is_symlink(Picture()));
    EXPECT_GT(fs::file_size(Picture()), 0u);
    std::ifstream in(outside);
    std::string text;
    std::getline(in, text);
    EXPECT_EQ(text, "the player's own file");
    // Writing through the dangling link would have created this file.
    EXPECT_FALSE(fs::exists(nowhere));
  }
  fs::remove(outside);
}

TEST_F(Sharing, AnInstalledMessagingAppGetsASecondShareWithThePictureAlone) {
  t.shareSheet.installed = {"com.whatsapp"};
  Build("World1");
  share->ShareResult();
  t.Frames(1);
  // The general share comes first, and the one aimed at the installed app follows it.
  ASSERT_EQ(t.shareSheet.shared.size(), 2u);
  const eng::SharePayload& second = t.shareSheet.shared[1];
  EXPECT_EQ(second.file, Picture().string());
  EXPECT_EQ(second.target, "com.whatsapp");
  EXPECT_TRUE(second.text.empty() && second.subject.empty() && second.link.empty());
}

TEST_F(Sharing, AnUnwritableCacheFolderSharesNothingAndSaysSoOnce) {
  // A folder under a file can never be made.
  const std::string file = t.cacheDir + "/not-a-folder";
  std::ofstream(file) << "x";
  // Changed before the scene is built, so the share meets the impossible folder from the start.
  t.engine->services().cacheDir = file + "/cache";
  Build("World1");
  eng::LogCapture log;
  share->ShareResult();
  // One frame more than a share takes, to catch a late share or a repeated message.
  t.Frames(2);
  EXPECT_TRUE(t.shareSheet.shared.empty());
  EXPECT_EQ(std::count(log.Text().begin(), log.Text().end(), '\n'), 1) << log.Text();
}

}  // namespace

namespace {

TEST(SharingScreenshot, AShareDoesNotLeaveTheLastScreenshotOnItsOlderFrame) {
  TestEngine t;
  play::InstallSystems(*t.engine, {});
  Share* share = nullptr;
  eng::Image* shade = nullptr;
  t.Load([&](eng::Scene& s) {
    eng::GameObject* canvas = content::BuildCanvas(s);
    shade = s.CreateObject("Shade", canvas->transform())->AddComponent<eng::Image>();
    // Stretched over the canvas, so that the pixel in the middle has the shade's colour.
    eng::Fill(shade);
    shade->SetColor({1, 0, 0, 1});
    share = s.CreateObject("ShareButton")->AddComponent<Share>();
  });
  t.Frames(1);
  share->ShareResult();
  t.Frames(1);  // the share drew this frame, red
  shade->SetColor({0, 0, 1, 1});
  t.Frames(1);
  auto* renderer = t.engine->system<eng::Renderer>();
  ASSERT_TRUE(renderer);
  const std::string path = t.cacheDir + "/last.png";
  // Written before the fresh capture below, which could otherwise bring the renderer's picture up
  // to date and hide a stale one.
  ASSERT_TRUE(renderer->WriteScreenshot(path));
  std::vector<unsigned char> rgb, now;
  int w = 0, h = 0;
  ASSERT_TRUE(renderer->CaptureFrame(rgb, w, h));
  ASSERT_TRUE(eng::Renderer::EncodePng(rgb, w, h, now));
  std::ifstream in(path, std::ios::binary);
  const std::vector<unsigned char> written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(written, now) << "the screenshot is the frame as it is now, blue";
  // Three bytes a pixel, row by row: at 540 by 960 this is (480 * 540 + 270) * 3 = 778410, the red
  // byte, with blue two further on. The colour is checked because two equally stale red pictures
  // would also compare equal.
  const size_t middle = (static_cast<size_t>(h / 2) * w + w / 2) * 3;
  ASSERT_LT(middle + 2, rgb.size());
  EXPECT_GT(rgb[middle + 2], 200) << int(rgb[middle]) << " " << int(rgb[middle + 1]);
  EXPECT_LT(rgb[middle], 50);
}

}  // namespace
