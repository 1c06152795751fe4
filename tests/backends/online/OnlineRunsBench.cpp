// Figures for the queue of finished runs: 100 bot runs played with no server answering wait in
// the data folder; the server then comes up, and the game's frames go on while they are sent.
// Prints how long until all were taken, each run found on the server once, and the frames' times
// meanwhile (no frame waits on the network). Not a test: run it by hand.
//   orv_online_runs_bench [RUNS]
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <future>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "backends/local/LocalGameService.h"
#include "backends/online/OnlineGameService.h"
#include "backends/online/RunQueue.h"
#include "backends/online/ServiceAccount.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/net/HttpClient.h"
#include "platform/store/Store.h"
#include "progression/StoredKeyRules.h"
#include "server/Crypto.h"
#include "server/ServerProcess.h"
#include "server/TcpProxy.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::atoi(argv[1]) : 100;
  std::setvbuf(stdout, nullptr, _IONBF, 0);
  orvtest::TempFolder data;
  orvtest::ServerProcess server;
  orvtest::TempFolder db;
  if (!server.Start({"--db", "sqlite:" + (db / "db.sqlite")})) return 1;
  orvtest::TcpProxy proxy(server.port);
  const std::string url = "http://127.0.0.1:" + std::to_string(proxy.port);

  // The bot's runs, each played by the game itself with no server answering (four at a time).
  const auto playStart = Clock::now();
  for (int i = 0; i < runs; i += 4) {
    std::vector<std::future<int>> games;
    for (int j = i; j < std::min(runs, i + 4); j++)
      games.push_back(std::async(std::launch::async, [&, j] {
        orvtest::TempFolder dir;
        const int rc = orvtest::RunQuietly({ORV_GAME_EXE, "--headless", "--autoplay", "--seed", std::to_string(1000 + j),
                                            "--frames", "600", "--scene", "World1", "--data-dir", dir.path,
                                            "--server", "http://127.0.0.1:9"});
        fs::create_directories(data / "online-runs");
        unsigned long long k = 0;
        for (const auto& e : fs::directory_iterator(dir / "online-runs"))
          fs::copy_file(e.path(), fs::path(data / "online-runs") / eng::RunQueue::NewName(1000ull * j + k++));
        return rc;
      }));
    for (auto& g : games) g.get();
  }
  std::vector<std::string> records;
  size_t bytes = 0;
  for (const auto& e : fs::directory_iterator(data / "online-runs")) {
    std::ifstream in(e.path(), std::ios::binary);
    records.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    bytes += records.back().size();
  }
  std::printf("played %zu runs offline in %.1f s (records %zu KB in all)\n", records.size(),
              std::chrono::duration<double>(Clock::now() - playStart).count(), bytes / 1024);

  eng::Store store;
  store.OpenInMemory();
  eng::LocalGameServiceOptions lo;
  lo.signInSeconds = 0;
  eng::LocalGameService local(std::move(lo));
  eng::OnlineGameServiceOptions o;
  o.server = url;
  o.accountFile = data / "online-account.json";
  o.queueFile = data / "online-queue.json";
  o.fallback = &local;
  o.store = &store;
  o.rules = &StoredKeyRule;
  o.saveFile = data / "online-save.json";
  o.runFolder = data / "online-runs";
  eng::Engine engine{eng::Services{}};
  std::vector<double> frames;
  size_t sentAt = 0;
  {
    proxy.Cut();  // the server is down when the game starts
    eng::OnlineGameService online(o);
    online.Attach(engine.mainThread());
    engine.AddSystem(online.MakeScreen());
    engine.AddSystem(local.MakeScreen());
    engine.LoadSceneNow("Bench", [](eng::Scene&) {});
    online.Authenticate(eng::SignInPrompt::AtMostOnce, {});
    auto frame = [&] {
      const auto start = Clock::now();
      engine.Frame(1.0 / 60.0);
      frames.push_back(std::chrono::duration<double>(Clock::now() - start).count());
      std::this_thread::sleep_until(start + std::chrono::microseconds(16667));
    };
    for (int i = 0; i < 60; i++) frame();  // a second offline
    proxy.Mend();
    frames.clear();
    const auto up = Clock::now();
    while (!(fs::is_empty(data / "online-runs") && online.inFlight() == 0) && Clock::now() - up < std::chrono::minutes(5))
      frame();
    const double took = std::chrono::duration<double>(Clock::now() - up).count();
    sentAt = online.runsSent();
    std::vector<double> sorted = frames;
    std::sort(sorted.begin(), sorted.end());
    auto at = [&](double q) { return sorted.empty() ? 0 : sorted[std::min(sorted.size() - 1, size_t(q * sorted.size()))] * 1e3; };
    std::printf("server up: %zu runs taken in %.1f s over %zu frames; frame time median %.3f ms, p99 %.3f ms, max %.3f ms\n",
                sentAt, took, frames.size(), at(0.5), at(0.99), sorted.empty() ? 0 : sorted.back() * 1e3);
  }
  // Each run on the server once, the player's.
  const auto account = eng::ServiceAccount::Load(data / "online-account.json");
  int found = 0;
  eng::HttpClient http;
  for (const std::string& r : records) {
    std::promise<eng::HttpResponse> answer;
    http.Send({.method = "GET", .url = "http://127.0.0.1:" + std::to_string(server.port) + "/v1/runs/" + orv::server::Hex(orv::server::Sha256(r)), .body = {},
               .bearer = account ? account->token : ""},
              [&](eng::HttpResponse a) { answer.set_value(std::move(a)); });
    if (answer.get_future().get().status == 200) found++;
  }
  std::printf("on the server: %d of %zu runs (each by its record's SHA-256, so once)\n", found, records.size());
  return found == static_cast<int>(records.size()) ? 0 : 1;
}
