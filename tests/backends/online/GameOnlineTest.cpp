// The game itself signed in to a real orvanta-server on 127.0.0.1: what it has unlocked reaches the
// server once, and the player's token is in the account file and nowhere else of the data folder
// or the game's output.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <optional>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "backends/online/ServiceAccount.h"
#include "platform/net/HttpClient.h"
#include "platform/store/Store.h"
#include "server/Crypto.h"
#include "server/ServerProcess.h"

namespace {

namespace fs = std::filesystem;

/// Runs the game with `args`, its output (both streams) to `out`; its exit status.
int RunGame(const std::vector<std::string>& args, const std::string& out) {
  std::vector<std::string> all = {ORV_GAME_EXE};
  all.insert(all.end(), args.begin(), args.end());
  return orvtest::RunWithOutput(all, out);
}

std::string Read(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::string> ServerAchievements(const std::string& url, const std::string& token) {
  eng::HttpClient http;
  std::promise<eng::HttpResponse> answer;
  http.Send({.method = "GET", .url = url + "/v1/me/achievements", .body = {}, .bearer = token},
            [&](eng::HttpResponse r) { answer.set_value(std::move(r)); });
  const eng::HttpResponse r = answer.get_future().get();
  std::vector<std::string> names;
  if (r.status != 200) return {"HTTP " + std::to_string(r.status)};
  const nlohmann::json j = nlohmann::json::parse(r.body);
  for (const auto& a : j["achievements"]) names.push_back(a["name"]);
  std::sort(names.begin(), names.end());
  return names;
}

/// Runs the game on `args` until `done` holds, at most ten times: a headless session of a few hundred
/// frames may end before the server has answered, and what it had not sent waits for the next.
template <class Pred>
bool RunGameUntil(const std::vector<std::string>& args, const std::string& out, Pred done) {
  for (int i = 0; i < 10; i++) {
    if (RunGame(args, out) != 0) return false;
    if (done()) return true;
  }
  return false;
}

TEST(GameOnline, WhatThePlayerUnlockedReachesTheServerOnceAndTheTokenStaysInItsFile) {
  orvtest::TempFolder dir;
  orvtest::ServerProcess server;
  ASSERT_TRUE(server.Start({"--db", "sqlite:" + (dir / "db.sqlite")}));
  const std::string url = "http://127.0.0.1:" + std::to_string(server.port);
  const std::string data = dir / "data";
  {
    // Two achievements unlocked and not reported yet, as an earlier offline session leaves them.
    eng::Store store;
    ASSERT_TRUE(store.Open(data));
    store.SetInt("AchievementGreenPlatformJumps", 1);
    store.SetInt("AchievementEnemyJumps", 1);
    store.EndFrame();
    store.Close();
  }
  const std::vector<std::string> game = {"--headless", "--frames", "600", "--data-dir", data, "--server", url};
  const std::vector<std::string> both = {"EnemyJumps", "GreenPlatformJumps"};
  std::optional<eng::ServiceAccount> account;
  ASSERT_TRUE(RunGameUntil(game, dir / "first.log", [&] {
    account = eng::ServiceAccount::Load(data + "/online-account.json");
    return account && ServerAchievements(url, account->token) == both;
  })) << Read(dir / "first.log");
  // A second session on the same folder is the same player, and reports nothing again.
  ASSERT_EQ(RunGame(game, dir / "second.log"), 0) << Read(dir / "second.log");
  EXPECT_EQ(eng::ServiceAccount::Load(data + "/online-account.json")->id, account->id);
  EXPECT_EQ(ServerAchievements(url, account->token), both);

  struct stat s{};
  ASSERT_EQ(stat((data + "/online-account.json").c_str(), &s), 0);
  EXPECT_EQ(s.st_mode & 0777, 0600u);
  const std::string secret = account->token.substr(account->token.rfind('.') + 1);
  for (const auto& entry : fs::recursive_directory_iterator(data)) {
    if (!entry.is_regular_file() || entry.path().filename() == "online-account.json") continue;
    EXPECT_EQ(Read(entry.path()).find(secret), std::string::npos) << entry.path();
  }
  EXPECT_EQ(Read(dir / "first.log").find(secret), std::string::npos);
  EXPECT_EQ(Read(dir / "second.log").find(secret), std::string::npos);
}

TEST(GameOnline, ARunPlayedOfflineIsSentLaterAndCountsTheSameAndTheProgressIsSaved) {
  orvtest::TempFolder dir;
  const std::string data = dir / "data";
  // Offline: the bot's run of World1 reaches the portal (a run that ended) with no server answering.
  const std::vector<std::string> offline = {"--headless", "--autoplay", "--seed", "1", "--scene", "World1",
                                            "--frames", "14000", "--data-dir", data, "--server", "http://127.0.0.1:9"};
  ASSERT_EQ(RunGame(offline, dir / "offline.log"), 0) << Read(dir / "offline.log");
  ASSERT_FALSE(fs::is_empty(data + "/online-runs"));
  const std::string world1Run = orv::server::Hex(orv::server::Sha256(Read(data + "/replays/World1.latest.orvrec")));

  orvtest::ServerProcess server;
  ASSERT_TRUE(server.Start({"--db", "sqlite:" + (dir / "db.sqlite")}));
  const std::string url = "http://127.0.0.1:" + std::to_string(server.port);
  std::optional<eng::ServiceAccount> account;
  auto get = [&](const std::string& path) {
    eng::HttpClient http;
    std::promise<eng::HttpResponse> answer;
    http.Send({.method = "GET", .url = url + path, .body = {}, .bearer = account ? account->token : std::string()},
              [&](eng::HttpResponse r) { answer.set_value(std::move(r)); });
    return answer.get_future().get();
  };
  // The next sessions, with the server up, send the queued runs (a headless session of 6000 frames
  // lasts a fraction of a second: what it did not hear back from waits for the next).
  const std::vector<std::string> online = {"--headless", "--frames", "6000", "--data-dir", data, "--server", url};
  ASSERT_TRUE(RunGameUntil(online, dir / "online.log", [&] {
    account = eng::ServiceAccount::Load(data + "/online-account.json");
    return account && fs::is_empty(data + "/online-runs");
  })) << Read(dir / "online.log");
  // The run played offline is verified and on the world's board as the player's, as any run is.
  nlohmann::json run;
  for (int i = 0; i < 300; i++) {
    run = nlohmann::json::parse(get("/v1/runs/" + world1Run).body);
    if (run["status"] != "pending") break;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  ASSERT_EQ(run["status"], "verified") << run.dump();
  EXPECT_EQ(run["player"], account->id);
  nlohmann::json board;
  for (int i = 0; i < 30; i++) {  // a board may be a second old
    board = nlohmann::json::parse(get("/v1/boards/World1").body);
    if (!board["entries"].empty()) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  ASSERT_EQ(board["entries"].size(), 1u) << board.dump();
  EXPECT_EQ(board["entries"][0]["run"], world1Run);
  EXPECT_EQ(board["entries"][0]["player"], account->id);

  // The best the game keeps is the server's too.
  std::string best;
  {
    eng::Store store;
    ASSERT_TRUE(store.Open(data));
    best = store.GetString("BestScoreWorld1");
    store.Close();
  }
  ASSERT_FALSE(best.empty());
  const eng::HttpResponse save = get("/v1/me/save");
  ASSERT_EQ(save.status, 200);
  EXPECT_EQ(nlohmann::json::parse(save.body)["settings"].value("BestScoreWorld1", ""), best);
}

TEST(GameOnline, WithNoServerAnsweringTheGamePlaysOnTheLocalServiceAndKeepsTheReports) {
  orvtest::TempFolder dir;
  const std::string data = dir / "data";
  {
    eng::Store store;
    ASSERT_TRUE(store.Open(data));
    store.SetInt("AchievementEnemyJumps", 1);
    store.EndFrame();
    store.Close();
  }
  // A port nothing listens on: bound, then let go.
  orvtest::ServerProcess gone;
  ASSERT_TRUE(gone.Start({"--db", "sqlite:" + (dir / "gone.sqlite")}));
  const std::string url = "http://127.0.0.1:" + std::to_string(gone.port);
  gone.Stop();
  // The local service takes the report, the queue holds it for the server, and the log says why.
  ASSERT_TRUE(RunGameUntil({"--headless", "--frames", "600", "--data-dir", data, "--server", url}, dir / "log", [&] {
    return Read(data + "/game-service.jsonl").find("orvanta.achievement.EnemyJumps") != std::string::npos &&
           Read(data + "/online-queue.json").find("EnemyJumps") != std::string::npos &&
           Read(dir / "log").find("does not answer") != std::string::npos;
  })) << Read(dir / "log");

  // The server comes up (at another address): the next session sends it.
  orvtest::ServerProcess server;
  ASSERT_TRUE(server.Start({"--db", "sqlite:" + (dir / "db.sqlite")}));
  const std::string up = "http://127.0.0.1:" + std::to_string(server.port);
  std::optional<eng::ServiceAccount> account;
  ASSERT_TRUE(RunGameUntil({"--headless", "--frames", "600", "--data-dir", data, "--server", up}, dir / "log2", [&] {
    account = eng::ServiceAccount::Load(data + "/online-account.json");
    // Sent, and the server's answer heard: out of the queue.
    return account && ServerAchievements(up, account->token) == std::vector<std::string>{"EnemyJumps"} &&
           Read(data + "/online-queue.json").find("EnemyJumps") == std::string::npos;
  })) << Read(dir / "log2");
}

}  // namespace
