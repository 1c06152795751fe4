// The online game service against a real orvanta-server on 127.0.0.1 (SQLite in a temporary
// folder): sign-in, reports once each, reports kept through a server that is down and a game that
// is killed, a refused token, and servers that hang or answer garbage while the frames go on.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <nlohmann/json.hpp>
#include <algorithm>
#include <string>
#include <thread>

#include "DriveServices.h"
#include "FakeHttpServer.h"
#include "backends/local/LocalGameService.h"
#include "backends/online/OnlineGameService.h"
#include "backends/online/ServiceAccount.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/MainThreadQueue.h"
#include "platform/core/Scene.h"
#include "platform/net/HttpClient.h"
#include "server/ServerProcess.h"
#include "server/TcpProxy.h"

namespace {

using Clock = std::chrono::steady_clock;
using nlohmann::json;

const std::string kPrefix = "orvanta.achievement.";
const std::vector<std::string> kNames = {"GreenPlatformJumps", "BrokenPlatformJumps", "MovedPlatformJumps",
                                         "SlimePlatformJumps", "EnemyJumps"};

/// A server of the test's own, with its database in a temporary folder.
struct Server {
  orvtest::TempFolder dir;
  orvtest::ServerProcess process;
  Server() { EXPECT_TRUE(process.Start({"--db", "sqlite:" + (dir / "db.sqlite")})); }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(process.port); }

  /// The achievements the server holds for the player of `token`, asked directly.
  std::vector<std::string> Achievements(const std::string& token) {
    eng::HttpClient http;
    std::promise<eng::HttpResponse> answer;
    http.Send({.method = "GET", .url = url() + "/v1/me/achievements", .body = {}, .bearer = token},
              [&](eng::HttpResponse r) { answer.set_value(std::move(r)); });
    const eng::HttpResponse r = answer.get_future().get();
    std::vector<std::string> names;
    EXPECT_EQ(r.status, 200) << r.error << r.body;
    if (r.status != 200) return names;
    const json j = json::parse(r.body);
    for (const json& a : j["achievements"]) names.push_back(a["name"]);
    std::sort(names.begin(), names.end());
    return names;
  }
};

/// The data folder of one device, and a service on it answering through a queue of the test's thread.
struct Device {
  orvtest::TempFolder dir;
  eng::MainThreadQueue mainThread;
  std::unique_ptr<eng::LocalGameService> local;
  std::unique_ptr<eng::OnlineGameService> online;

  std::string account() const { return dir / "online-account.json"; }
  std::string queue() const { return dir / "online-queue.json"; }

  eng::OnlineGameService& Open(const std::string& url, double timeout = 10) {
    online.reset();
    eng::LocalGameServiceOptions lo;
    lo.signInSeconds = 0;
    lo.reportFile = dir / "game-service.jsonl";
    local = std::make_unique<eng::LocalGameService>(std::move(lo));
    eng::OnlineGameServiceOptions o;
    o.server = url;
    o.accountFile = account();
    o.queueFile = queue();
    o.idPrefix = kPrefix;
    o.timeoutSeconds = timeout;
    o.firstRetrySeconds = 1;
    o.maxRetrySeconds = 4;
    o.fallback = local.get();
    online = std::make_unique<eng::OnlineGameService>(std::move(o));
    online->Attach(mainThread);
    return *online;
  }

  /// Runs the main thread's side until `done` holds (false after `seconds`), counting 0.05 s of
  /// the service's time each turn.
  template <class Pred>
  bool Until(Pred done, double seconds = 20) {
    return orvtest::DriveServicesUntil(mainThread, *online, *local, done, seconds);
  }

  /// Signs in and waits for the answer; the status heard, and whether it came on the main thread.
  int SignIn(bool* onMain = nullptr) {
    int status = -1;
    online->Authenticate(eng::SignInPrompt::AtMostOnce, [&, this](int s) {
      if (onMain) *onMain = mainThread.OnMainThread();
      status = s;
    });
    EXPECT_TRUE(Until([&] { return status != -1; }));
    return status;
  }

  std::string token() const {
    auto a = eng::ServiceAccount::Load(account());
    return a ? a->token : std::string();
  }
};

TEST(OnlineGameService, SignsInAsANewPlayerOnceAndReportsEachAchievementOnce) {
  Server server;
  Device device;
  eng::LogCapture log;
  eng::OnlineGameService& online = device.Open(server.url());
  bool onMain = false;
  ASSERT_EQ(device.SignIn(&onMain), 0);
  EXPECT_TRUE(onMain);
  EXPECT_TRUE(online.online());
  EXPECT_TRUE(online.IsAuthenticated());

  // The account: its own file, the player's only.
  struct stat s{};
  ASSERT_EQ(stat(device.account().c_str(), &s), 0);
  EXPECT_EQ(s.st_mode & 0777, 0600u);
  const std::string token = device.token();
  ASSERT_FALSE(token.empty());
  const std::string id = online.playerId();

  // Reported twice, and once more from another game on the same folder: the server holds it once.
  int answers = 0;
  for (int i = 0; i < 2; i++)
    online.ReportProgress(kPrefix + kNames[0], 100, [&](bool ok) { answers += ok; });
  online.ReportProgress(kPrefix + kNames[1], 100, {});
  online.ReportProgress("other.prefix." + kNames[2], 100, {});  // not this service's
  online.ReportProgress(kPrefix + "../me", 100, {});            // not a name
  ASSERT_TRUE(device.Until([&] { return answers == 2 && online.pending() == 0 && online.inFlight() == 0; }));
  device.Open(server.url());
  ASSERT_EQ(device.SignIn(), 0);
  EXPECT_EQ(device.online->playerId(), id);  // the same player, no new one
  device.online->ReportProgress(kPrefix + kNames[0], 100, {});
  ASSERT_TRUE(device.Until([&] { return device.online->pending() == 0 && device.online->inFlight() == 0; }));
  const std::vector<std::string> both = {kNames[1], kNames[0]};  // in the order of their names
  EXPECT_EQ(server.Achievements(token), both);
  std::vector<std::string> listed = device.online->ServerAchievements();
  std::sort(listed.begin(), listed.end());
  EXPECT_EQ(listed, both);

  // The token goes nowhere but its file.
  EXPECT_EQ(log.Text().find(token.substr(token.rfind('.') + 1)), std::string::npos);
}

TEST(OnlineGameService, ARefusedOrLostTokenMakesANewPlayerAndSaysSoOnce) {
  const eng::ServiceAccount unknown{"0123456789abcdef0123456789abcdef",
                                    "orv1.0123456789abcdef0123456789abcdef.abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQ"};
  struct Case {
    const char* what;
    std::function<void(const std::string& file)> make;
    const char* says;
  };
  const std::vector<Case> cases = {
      {"a token the server does not know",
       [&](const std::string& f) {
         std::string error;
         ASSERT_TRUE(unknown.Save(f, error));
       },
       "does not know this device's player"},
      {"a damaged account file", [](const std::string& f) { std::ofstream(f) << "{\"id\":\"01"; }, "cannot be read"},
  };
  Server server;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Device device;
    c.make(device.account());
    eng::LogCapture log;
    device.Open(server.url());
    ASSERT_EQ(device.SignIn(), 0);
    EXPECT_TRUE(device.online->online());
    EXPECT_NE(device.online->playerId(), unknown.id);
    ASSERT_TRUE(eng::ServiceAccount::Load(device.account()));
    EXPECT_NE(device.token(), unknown.token);
    EXPECT_EQ(log.Count(c.says), 1);
    EXPECT_EQ(log.Count("[online]"), 1) << log.Text();  // that line and no other
    EXPECT_EQ(log.Text().find(unknown.token), std::string::npos);
  }
}

TEST(OnlineGameService, AReportMadeWhileTheServerIsDownWaitsThroughARestartAndIsSentWhenItAnswers) {
  Server server;
  orvtest::TcpProxy proxy(server.process.port);
  const std::string url = "http://127.0.0.1:" + std::to_string(proxy.port);
  Device device;
  // Signed in first, so the account is there; then the server goes away.
  device.Open(url);
  ASSERT_EQ(device.SignIn(), 0);
  const std::string token = device.token();
  proxy.Cut();

  eng::LogCapture log;
  device.Open(url);
  // The local service answers the sign-in, and takes the report as it always has.
  ASSERT_EQ(device.SignIn(), 0);
  EXPECT_FALSE(device.online->online());
  EXPECT_TRUE(device.online->IsAuthenticated());
  bool taken = false;
  device.online->ReportProgress(kPrefix + kNames[3], 100, [&](bool ok) { taken = ok; });
  ASSERT_TRUE(device.Until([&] { return taken; }));
  EXPECT_EQ(device.local->Recorded(), (std::vector<std::string>{kPrefix + kNames[3]}));
  EXPECT_EQ(device.online->pending(), 1u);
  // A few tries go by while it is down, and the log says so once.
  device.Until([] { return false; }, 1.5);
  EXPECT_EQ(log.Count("does not answer"), 1);

  // The game is closed and opened again; the server comes back.
  device.Open(url);
  EXPECT_EQ(device.online->pending(), 1u);
  ASSERT_EQ(device.SignIn(), 0);  // the local service, for now
  proxy.Mend();
  ASSERT_TRUE(device.Until([&] { return device.online->online() && device.online->pending() == 0; }));
  EXPECT_EQ(server.Achievements(token), (std::vector<std::string>{kNames[3]}));
}

TEST(OnlineGameService, AGameKilledWhileItSendsLosesNoReportAndDoublesNone) {
  Server server;
  orvtest::TempFolder shared;
  // Every round: a game on the same folder signs in, reports the next names and is killed a
  // little later, some sends done, some under way, some not begun.
  std::string firstId;
  for (int round = 0; round < 4; round++) {
    const pid_t child = fork();
    if (child == 0) {
      Device device;
      // The folder is the test's, not the child's: the one the device made goes now, since a
      // killed child removes nothing.
      std::error_code ec;
      std::filesystem::remove_all(device.dir.path, ec);
      device.dir.path = shared.path;
      device.Open(server.url());
      if (device.SignIn() != 0) _exit(3);
      for (size_t i = 0; i <= static_cast<size_t>(round) && i < kNames.size(); i++)
        device.online->ReportProgress(kPrefix + kNames[i], 100, {});
      // Killed with a send queued or under way, a little later each round.
      device.Until([&] { return device.online->inFlight() > 0; }, 5);
      std::this_thread::sleep_for(std::chrono::microseconds(700 * round));
      kill(getpid(), SIGKILL);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "round " << round << ": " << status;
  }
  Device device;
  std::error_code ec;
  std::filesystem::remove_all(device.dir.path, ec);  // it plays on the rounds' folder instead
  device.dir.path = shared.path;
  device.Open(server.url());
  ASSERT_EQ(device.SignIn(), 0);
  ASSERT_TRUE(device.Until([&] { return device.online->pending() == 0 && device.online->inFlight() == 0; }));
  std::vector<std::string> all = {kNames[0], kNames[1], kNames[2], kNames[3]};
  std::sort(all.begin(), all.end());
  EXPECT_EQ(server.Achievements(device.token()), all);  // each once
  device.dir.path.clear();  // `shared` removes it
}

/// An empty engine running the online service's system, as the game does.
struct Frames {
  eng::Engine engine{eng::Services{}};
  Frames(eng::OnlineGameService& online, eng::LocalGameService& local) {
    online.Attach(engine.mainThread());
    engine.AddSystem(online.MakeScreen());
    engine.AddSystem(local.MakeScreen());
    engine.LoadSceneNow("Test", [](eng::Scene&) {});
  }
  /// Runs frames until `done` or `seconds`; the longest frame, in seconds.
  template <class Pred>
  double Until(Pred done, double seconds) {
    double longest = 0;
    const auto end = Clock::now() + std::chrono::duration<double>(seconds);
    while (Clock::now() < end && !done()) {
      const auto start = Clock::now();
      engine.Frame(1.0 / 60.0);
      longest = std::max(longest, std::chrono::duration<double>(Clock::now() - start).count());
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return longest;
  }
};

TEST(OnlineGameService, AServerThatHangsOrAnswersGarbageHoldsNoFrameAndTheLocalServiceAnswers) {
  const std::string huge = std::string(5u << 20, 'x');
  struct Case {
    const char* what;
    std::string answer;
  };
  const std::vector<Case> cases = {
      {"hangs", ""},
      {"garbage", "HTTP/1.1 201 Created\r\nContent-Length: 9\r\n\r\n{\"token\":"},
      {"not JSON", "this is not HTTP\r\n\r\n"},
      {"huge body", "HTTP/1.1 201 Created\r\nContent-Length: " + std::to_string(huge.size()) + "\r\n\r\n" + huge},
      {"an error", "HTTP/1.1 500 Internal Server Error\r\nContent-Length: 2\r\n\r\n{}"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    orvtest::FakeHttpServer fake(c.answer);
    Device device;
    eng::LogCapture log;
    eng::OnlineGameService& online = device.Open(fake.url(), /*timeout=*/1.5);
    Frames frames(online, *device.local);
    int status = -1;
    online.Authenticate(eng::SignInPrompt::AtMostOnce, [&](int s) { status = s; });
    online.ReportProgress(kPrefix + kNames[4], 100, {});
    // A frame that waited for the server would take its whole timeout (1.5 s).
    const double longest = frames.Until([&] { return status != -1; }, 10);
    EXPECT_EQ(status, 0);
    EXPECT_LT(longest, 0.5);
    EXPECT_FALSE(online.online());
    EXPECT_TRUE(online.IsAuthenticated());
    EXPECT_EQ(online.pending(), 1u);
    EXPECT_GE(fake.requests(), 1);
    EXPECT_EQ(log.Count("does not answer"), 1);
  }
}

TEST(HttpClient, GoingAwayGivesUpAnExchangeWithAServerThatHangs) {
  orvtest::FakeHttpServer fake("");
  const auto start = Clock::now();
  {
    eng::HttpClient http;
    http.Send({.method = "GET", .url = fake.url() + "/v1/me", .body = {}, .bearer = {}, .timeoutSeconds = 60}, {});
    while (fake.requests() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // Well under the exchange's timeout: a game closed while its server hangs closes.
  EXPECT_LT(std::chrono::duration<double>(Clock::now() - start).count(), 10.0);
}

TEST(OnlineGameService, TriesAgainAfterAGrowingWaitOrAsLongAsTheServerAsks) {
  struct Case {
    const char* what;
    std::string answer;
    int fewest, most;  // tries in 20 s of the game's time
  };
  // Waits of 1, 2, 4, 4, 4 ... s: tries at about 0, 1, 3, 7, 11, 15 and 19 s.
  const std::vector<Case> cases = {
      {"unavailable", "HTTP/1.1 503 Service Unavailable\r\nContent-Length: 2\r\n\r\n{}", 6, 8},
      {"rate-limited", "HTTP/1.1 429 Too Many Requests\r\nRetry-After: 30\r\nContent-Length: 2\r\n\r\n{}", 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    orvtest::FakeHttpServer fake(c.answer);
    Device device;
    eng::LogCapture log;
    device.Open(fake.url());
    ASSERT_EQ(device.SignIn(), 0);  // the local service
    double seconds = 0;
    device.Until([&] { return (seconds += 0.05) >= 20; }, 60);
    EXPECT_GE(fake.requests(), c.fewest);
    EXPECT_LE(fake.requests(), c.most);
    EXPECT_EQ(log.Count("does not answer"), 1);
  }
}

}  // namespace
