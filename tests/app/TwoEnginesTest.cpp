// Two engines side by side in one process, each on a thread of its own, play two seeds with the
// bot: each gives the report the game prints for its seed when it runs as a process of its own
// (orvanta --headless --autoplay --seed N --frames F --report).
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include <unistd.h>

#include "app/LocalServices.h"
#include "play/Autoplay.h"
#include "content/Content.h"
#include "play/Presses.h"
#include "play/Replays.h"
#include "play/Report.h"
#include "play/Systems.h"
#include "core/EventManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Random.h"

namespace {

// Long enough for the bot to leave the menu, climb the tutorial, die once and continue (seed 2).
constexpr long kFrames = 3000;

/// A folder of its own under the system's temporary folder, removed with everything in it.
struct TempDir {
  explicit TempDir(const std::string& name)
      : path(std::filesystem::temp_directory_path() / ("orv-two-" + std::to_string(::getpid()) + "-" + name)) {
    std::filesystem::remove_all(path);
    std::filesystem::create_directories(path);
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
  std::filesystem::path path;
};

/// What the executable does for a headless bot run with --report, on an engine of this thread's
/// own: the report's line.
std::string PlayHeadless(unsigned long long seed, long frames, const std::string& dataDir) {
  LocalServices services;
  if (!services.Open(dataDir, dataDir + "/cache")) return "cannot open " + dataDir;
  eng::Engine engine(services.table());
  engine.context().random().InitState(seed);
  content::RegisterScenes(engine);
  play::SystemOptions so;
  so.headless = true;
  so.drawHeadless = false;
  play::InstallSystems(engine, so);
  services.InstallSystems(engine);
  auto owned = std::make_unique<play::RunReport>(EventManager::Of(engine));
  play::RunReport* report = owned.get();
  engine.AddSystem(std::move(owned));
  play::ReplayOptions ro;
  ro.build = ORVANTA_VERSION;
  ro.dataDir = dataDir;
  play::Replays* replays = play::Replays::Install(engine, ro);
  play::Autoplay::Install(engine);
  play::InstallPresses(engine, {});
  if (!engine.LoadSceneNow(content::FirstScene())) return "no first scene";
  for (long n = 0; n < frames; n++) {
    if (!engine.KeepRunning() || replays->ended()) break;
    if (!replays->watching()) {
      engine.Frame(1.0 / 60.0);
      continue;
    }
    for (int i = 0; i < replays->speed() && replays->watching(); i++) {
      if (std::optional<double> step = replays->player().NextStep()) {
        engine.Frame(*step);
      } else {
        replays->Skip();
        engine.Frame(1.0 / 60.0);
      }
    }
  }
  replays->Finish();
  return report->Json(engine);
}

/// The report the executable prints for the same run in a process of its own.
std::string PlayInAProcess(unsigned long long seed, long frames, const std::string& dataDir) {
  const std::string command = std::string("'") + ORV_GAME_BINARY + "' --headless --autoplay --seed " +
                              std::to_string(seed) + " --frames " + std::to_string(frames) +
                              " --report --data-dir '" + dataDir + "' 2>/dev/null";
  std::FILE* out = ::popen(command.c_str(), "r");
  if (!out) return "cannot start " + command;
  std::string text;
  std::array<char, 4096> buffer{};
  while (size_t n = std::fread(buffer.data(), 1, buffer.size(), out)) text.append(buffer.data(), n);
  const int status = ::pclose(out);
  if (status != 0) return "exit status " + std::to_string(status) + ": " + text;
  while (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

TEST(TwoEngines, PlayTwoSeedsOnTwoThreadsToTheReportsOfTwoProcesses) {
  TempDir dir(::testing::UnitTest::GetInstance()->current_test_info()->name());
  const unsigned long long seeds[2] = {1, 2};
  std::string inProcess[2], alone[2];
  for (int i = 0; i < 2; i++) {
    const std::filesystem::path data = dir.path / ("process" + std::to_string(i));
    std::filesystem::create_directories(data);
    alone[i] = PlayInAProcess(seeds[i], kFrames, data.string());
  }
  ASSERT_NE(alone[0], alone[1]) << "two seeds that play alike show nothing";

  std::thread threads[2];
  for (int i = 0; i < 2; i++) {
    const std::filesystem::path data = dir.path / ("thread" + std::to_string(i));
    std::filesystem::create_directories(data);
    threads[i] = std::thread([&, i, data] { inProcess[i] = PlayHeadless(seeds[i], kFrames, data.string()); });
  }
  for (auto& t : threads) t.join();
  for (int i = 0; i < 2; i++) EXPECT_EQ(inProcess[i], alone[i]) << "seed " << seeds[i];
}

}  // namespace
