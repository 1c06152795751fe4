// The player's progress and finished runs with a real orvanta-server on 127.0.0.1 (SQLite in a
// temporary folder): a save merged from two devices, the keys a device keeps to itself, runs
// queued offline and sent once after a restart, and a game killed while it sends them.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "DriveServices.h"
#include "backends/local/LocalGameService.h"
#include "backends/online/OnlineGameService.h"
#include "backends/online/RunQueue.h"
#include "backends/online/SavedProgress.h"
#include "backends/online/ServiceAccount.h"
#include "core/Contract.h"
#include "platform/core/MainThreadQueue.h"
#include "platform/net/HttpClient.h"
#include "platform/store/Store.h"
#include "progression/Shop.h"
#include "progression/StoredKeyRules.h"
#include "server/Crypto.h"
#include "server/ServerProcess.h"
#include "server/TcpProxy.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using nlohmann::json;

struct Server {
  orvtest::TempFolder dir;
  orvtest::ServerProcess process;
  Server() { EXPECT_TRUE(process.Start({"--db", "sqlite:" + (dir / "db.sqlite")})); }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(process.port); }

  eng::HttpResponse Get(const std::string& path, const std::string& token) {
    eng::HttpClient http;
    std::promise<eng::HttpResponse> answer;
    http.Send({.method = "GET", .url = url() + path, .body = {}, .bearer = token},
              [&](eng::HttpResponse r) { answer.set_value(std::move(r)); });
    return answer.get_future().get();
  }
};

/// One device: its data folder, its settings (in memory) and the online service on them.
struct Device {
  orvtest::TempFolder dir;
  eng::MainThreadQueue mainThread;
  eng::Store store;
  std::unique_ptr<eng::LocalGameService> local;
  std::unique_ptr<eng::OnlineGameService> online;

  Device() { store.OpenInMemory(); }
  std::string account() const { return dir / "online-account.json"; }
  std::string runs() const { return dir / "online-runs"; }

  eng::OnlineGameService& Open(const std::string& url) {
    online.reset();
    eng::LocalGameServiceOptions lo;
    lo.signInSeconds = 0;
    local = std::make_unique<eng::LocalGameService>(std::move(lo));
    eng::OnlineGameServiceOptions o;
    o.server = url;
    o.accountFile = account();
    o.queueFile = dir / "online-queue.json";
    o.idPrefix = "orvanta.achievement.";
    o.firstRetrySeconds = 0.5;
    o.maxRetrySeconds = 2;
    o.fallback = local.get();
    o.store = &store;
    o.rules = &StoredKeyRule;
    o.saveFile = dir / "online-save.json";
    o.runFolder = runs();
    o.runScanSeconds = 0.2;
    online = std::make_unique<eng::OnlineGameService>(std::move(o));
    online->Attach(mainThread);
    return *online;
  }

  template <class Pred>
  bool Until(Pred done, double seconds = 30) {
    return orvtest::DriveServicesUntil(mainThread, *online, *local, done, seconds);
  }

  int SignIn() {
    int status = -1;
    online->Authenticate(eng::SignInPrompt::AtMostOnce, [&](int s) { status = s; });
    EXPECT_TRUE(Until([&] { return status != -1; }));
    return status;
  }

  /// Signed in and the save made at the sign-in answered.
  void SignInAndSave() {
    const int before = online->savesAnswered();
    ASSERT_EQ(SignIn(), 0);
    ASSERT_TRUE(online->online());
    ASSERT_TRUE(Until([&] { return online->savesAnswered() > before && !online->savePending(); }));
  }

  /// The game asks for its writes to be kept (a new best, a purchase): the save follows.
  void Keep() {
    const int before = online->savesAnswered();
    store.SaveNow();
    ASSERT_TRUE(Until([&] { return online->savesAnswered() > before && !online->savePending(); }));
  }

  std::string token() const {
    auto a = eng::ServiceAccount::Load(account());
    return a ? a->token : std::string();
  }
};

TEST(OnlineProgress, ASaveMergedFromTwoDevicesKeepsEachBestEachPurchaseAndEachDevicesOwnKeys) {
  Server server;
  Device a, b;
  const std::string best1 = std::string(keys::BestScorePrefix) + "World1";
  const std::string best2 = std::string(keys::BestScorePrefix) + "World2";
  const std::string skinA(Shop::kSkins[1].first), skinB(Shop::kSkins[2].first);
  a.store.SetString(best1, "500");
  a.store.SetInt(skinA, 1);
  a.store.Set(keys::Crystal, 100);
  a.store.Set(keys::LangId, 3);
  a.store.Set(keys::Volume, 0.25f);
  a.Open(server.url());
  a.SignInAndSave();

  // The second device plays as the same player (its own copy of the account), with progress of
  // its own: a lower best in World1, a best in World2, another skin, crystals of its own.
  fs::copy_file(a.account(), b.account());
  b.store.SetString(best1, "300");
  b.store.SetString(best2, "800");
  b.store.SetInt(skinB, 1);
  b.store.Set(keys::Crystal, 50);
  b.store.Set(keys::LangId, 5);
  b.Open(server.url());
  b.SignInAndSave();
  EXPECT_EQ(b.store.GetString(best1), "500");  // a best never falls
  EXPECT_EQ(b.store.GetString(best2), "800");
  EXPECT_EQ(b.store.GetInt(skinA), 1);
  EXPECT_EQ(b.store.GetInt(skinB), 1);
  EXPECT_EQ(b.store.Get(keys::Crystal), 150);  // both devices' crystals
  EXPECT_EQ(b.store.Get(keys::LangId), 5);

  // The first device spends and saves: it gets the other's progress, and the spending counts.
  a.store.Set(keys::Crystal, 70);
  a.Keep();
  EXPECT_EQ(a.store.GetString(best1), "500");
  EXPECT_EQ(a.store.GetString(best2), "800");
  EXPECT_EQ(a.store.GetInt(skinB), 1);
  EXPECT_EQ(a.store.Get(keys::Crystal), 120);
  EXPECT_EQ(a.store.Get(keys::LangId), 3);
  EXPECT_FLOAT_EQ(a.store.Get(keys::Volume), 0.25f);

  // The server's copy holds the progress and none of the keys a device keeps to itself.
  const eng::HttpResponse r = server.Get("/v1/me/save", a.token());
  ASSERT_EQ(r.status, 200) << r.body;
  const json save = json::parse(r.body)["settings"];
  EXPECT_EQ(save[best1], "500");
  EXPECT_EQ(save["Crystal"], 120);
  for (const char* own : {"LangId", "Volume", "AccelerationSpeed", "LifeShield", "InitAppServices"})
    EXPECT_FALSE(save.contains(own)) << own;
}

TEST(OnlineProgress, WhatChangedWhileTheSaveWasOnItsWayIsKeptWhenTheAnswerIsTakenIn) {
  eng::Store store;
  store.OpenInMemory();
  const std::string best1 = std::string(keys::BestScorePrefix) + "World1";
  const std::string best2 = std::string(keys::BestScorePrefix) + "World2";
  const std::string skin(Shop::kSkins[2].first);
  store.SetString(best1, "500");
  store.SetString(best2, "100");
  store.Set(keys::Crystal, 110);
  store.Set(keys::WorldName, std::string("World1"));
  store.Set(keys::LangId, 4);
  const eng::SavedProgress::Values sent = eng::SavedProgress::Read(store, &StoredKeyRule);
  EXPECT_FALSE(sent.contains("LangId"));
  // On the way: a new best, 20 crystals earned, another world chosen.
  store.SetString(best1, "900");
  store.Set(keys::Crystal, 130);
  store.Set(keys::WorldName, std::string("World3"));
  // The answer: the other device's best in World2, its skin and crystals, a language of its own.
  const json answer{{best1, "500"}, {best2, "700"}, {skin, 1}, {"Crystal", 160}, {"WorldName", "World1"}, {"LangId", 9}};
  const uint64_t keeps = store.KeepRequests();
  EXPECT_EQ(eng::SavedProgress::TakeIn(store, &StoredKeyRule, answer.dump(), sent, 100), 160);
  EXPECT_EQ(store.GetString(best1), "900");
  EXPECT_EQ(store.GetString(best2), "700");
  EXPECT_EQ(store.GetInt(skin), 1);
  EXPECT_EQ(store.Get(keys::Crystal), 180);
  EXPECT_EQ(store.Get(keys::WorldName), "World3");
  EXPECT_EQ(store.Get(keys::LangId), 4);
  EXPECT_GT(store.KeepRequests(), keeps);  // what came in goes to the file at once
  // An answer that is no object changes nothing.
  EXPECT_EQ(eng::SavedProgress::TakeIn(store, &StoredKeyRule, "[1]", sent, 160), 160);
  EXPECT_EQ(store.Get(keys::Crystal), 180);
}

/// Records of finished runs as the game makes them: `count` bot runs in World1, each played by the
/// game with no server answering, so each waits in its data folder's queue; the bytes of each.
std::vector<std::string> PlayRunsOffline(int count) {
  std::vector<std::string> records;
  for (int i = 0; i < count; i++) {
    orvtest::TempFolder dir;
    const int rc = orvtest::RunQuietly({ORV_GAME_EXE, "--headless", "--autoplay", "--seed", std::to_string(100 + i),
                                        "--frames", "240", "--scene", "World1", "--data-dir", dir.path,
                                        "--server", "http://127.0.0.1:9"});
    EXPECT_EQ(rc, 0);
    for (const auto& e : fs::directory_iterator(dir / "online-runs")) {
      std::ifstream in(e.path(), std::ios::binary);
      records.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
  }
  return records;
}

void Queue(const Device& device, const std::vector<std::string>& records) {
  fs::create_directories(device.runs());
  for (size_t i = 0; i < records.size(); i++) {
    const std::string& bytes = records[i];
    std::ofstream out(fs::path(device.runs()) / eng::RunQueue::NewName(i), std::ios::binary);
    out << bytes;
  }
}

/// Each record's run is on the server once, as the player's.
void ExpectOnServerAsThePlayers(Server& server, const Device& device, const std::vector<std::string>& records) {
  const std::string player = device.token().substr(5, 32);
  for (const std::string& bytes : records) {
    const eng::HttpResponse r = server.Get("/v1/runs/" + orv::server::Hex(orv::server::Sha256(bytes)), device.token());
    ASSERT_EQ(r.status, 200) << r.body;
    EXPECT_EQ(json::parse(r.body)["player"], player);
  }
}

TEST(OnlineRuns, RunsPlayedOfflineWaitThroughARestartAndAreSentOnceEach) {
  const std::vector<std::string> records = PlayRunsOffline(3);
  ASSERT_EQ(records.size(), 3u);
  Server server;
  orvtest::TcpProxy proxy(server.process.port);
  const std::string url = "http://127.0.0.1:" + std::to_string(proxy.port);
  Device device;
  device.Open(url);
  device.SignInAndSave();
  proxy.Cut();
  Queue(device, records);
  // Offline: nothing is taken out, however long it tries.
  device.Until([] { return false; }, 1.5);
  EXPECT_EQ(std::distance(fs::directory_iterator(device.runs()), fs::directory_iterator()), 3);

  // A restart, and the server answers again: all three go, and the queue is empty.
  proxy.Mend();
  device.Open(url);
  ASSERT_EQ(device.SignIn(), 0);
  ASSERT_TRUE(device.Until([&] { return device.online->runsSent() == 3 && device.online->runsPending() == 0; }));
  EXPECT_TRUE(fs::is_empty(device.runs()));
  ExpectOnServerAsThePlayers(server, device, records);
  // Opened again, nothing is sent twice.
  device.Open(url);
  ASSERT_EQ(device.SignIn(), 0);
  device.Until([] { return false; }, 0.5);
  EXPECT_EQ(device.online->runsSent(), 0u);
}

TEST(OnlineRuns, AGameKilledWhileItSendsLosesNoRunAndDoublesNone) {
  const std::vector<std::string> records = PlayRunsOffline(4);
  ASSERT_EQ(records.size(), 4u);
  Server server;
  orvtest::TempFolder shared;
  fs::create_directories(shared / "online-runs");
  for (size_t i = 0; i < records.size(); i++) {
    const std::string& bytes = records[i];
    std::ofstream out(fs::path(shared / "online-runs") / eng::RunQueue::NewName(i), std::ios::binary);
    out << bytes;
  }
  // Every round: a game on the same folder signs in, sends some runs and is killed with one under
  // way or queued, a little later each round.
  for (int round = 0; round < 3; round++) {
    const pid_t child = fork();
    if (child == 0) {
      Device device;
      std::error_code ec;
      fs::remove_all(device.dir.path, ec);  // a killed child removes nothing: it plays on `shared`
      device.dir.path = shared.path;
      device.Open(server.url());
      if (device.SignIn() != 0) _exit(3);
      device.Until([&] { return device.online->runsSent() >= static_cast<size_t>(round) && device.online->inFlight() > 0; }, 10);
      std::this_thread::sleep_for(std::chrono::microseconds(700 * round));
      kill(getpid(), SIGKILL);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "round " << round << ": " << status;
  }
  Device device;
  std::error_code ec;
  fs::remove_all(device.dir.path, ec);
  device.dir.path = shared.path;
  device.Open(server.url());
  ASSERT_EQ(device.SignIn(), 0);
  ASSERT_TRUE(device.Until([&] { return fs::is_empty(device.runs()) && device.online->inFlight() == 0; }));
  ExpectOnServerAsThePlayers(server, device, records);
  device.dir.path.clear();  // `shared` removes it
}

}  // namespace
