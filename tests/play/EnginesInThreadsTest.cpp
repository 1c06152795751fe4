// Two engines in one process, each on a thread of its own, play the game as two processes would:
// a seed gives the same run report as an engine playing it alone, whatever the other plays
// meanwhile. What one engine keeps (its clock, input, random source, resources, fonts, physics,
// the bot's view) is its own.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>

#include "backends/local/LocalAppServices.h"
#include "content/Content.h"
#include "core/Contract.h"
#include "core/EventManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Services.h"
#include "platform/store/Store.h"
#include "play/Autoplay.h"
#include "play/Report.h"
#include "play/Systems.h"

namespace {

/// The game as a headless bot run has it: its systems and scenes, the bot and the run's report,
/// on settings kept in memory.
class BotRun {
 public:
  explicit BotRun(unsigned long long seed) {
    store.OpenInMemory();
    services.UseStore(store);
    services.appServices = &appServices;
    engine = std::make_unique<eng::Engine>(services);
    engine->context().random().InitState(seed);
    content::RegisterScenes(*engine);
    play::InstallSystems(*engine, play::SystemOptions{});
    auto owned = std::make_unique<play::RunReport>(EventManager::Of(*engine));
    report = owned.get();
    engine->AddSystem(std::move(owned));
    play::Autoplay::Install(*engine);
    engine->LoadSceneNow(content::FirstScene());
  }

  /// The report after `frames` frames of 1/60 s.
  std::string Play(int frames) {
    for (int i = 0; i < frames && engine->KeepRunning(); i++) engine->Frame(1.0 / 60.0);
    return report->Json(*engine);
  }

 private:
  eng::Store store;
  eng::LocalAppServices appServices{"Orvanta", {std::string(paths::Localization)}};
  eng::Services services;
  std::unique_ptr<eng::Engine> engine;  // last, so it goes before the services
  play::RunReport* report = nullptr;
};

TEST(EnginesInThreads, TwoSeedsPlayedAtOnceReportAsEachPlayedAlone) {
  // Long enough to leave the menu, climb the tutorial and reach a world.
  constexpr int kFrames = 6000;
  const std::string alone1 = BotRun(1).Play(kFrames);
  const std::string alone2 = BotRun(2).Play(kFrames);
  ASSERT_NE(alone1, alone2) << "two seeds play two different runs";
  ASSERT_NE(alone1.find("\"frames\":" + std::to_string(kFrames)), std::string::npos) << alone1;

  std::string together1, together2;
  std::thread first([&] { together1 = BotRun(1).Play(kFrames); });
  std::thread second([&] { together2 = BotRun(2).Play(kFrames); });
  first.join();
  second.join();
  EXPECT_EQ(together1, alone1);
  EXPECT_EQ(together2, alone2);
}

}  // namespace
