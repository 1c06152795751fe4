// orvanta: the game's executable. Parses the command line, builds the outside services (the stored
// settings, the browser, the local advertising service), registers the scenes and runs the frame
// loop on the backend the command line asks for (a window, the browser's page, or headless).
#include <cerrno>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/Backend.h"
#include "app/CommandLine.h"
#include "app/LocalServices.h"
#include "app/ReplaySteps.h"
#include "content/Content.h"
#include "core/EventManager.h"
#include "platform/core/Engine.h"
#include "platform/core/FrameLoop.h"
#include "platform/core/Log.h"
#include "platform/core/OwnFiles.h"
#include "platform/input/Device.h"
#include "play/Autoplay.h"
#include "play/Presses.h"
#include "play/Replays.h"
#include "play/Report.h"
#if !defined(__EMSCRIPTEN__)
#include "backends/online/OnlineGameService.h"
#endif
#include "platform/core/QuitSignals.h"
#include "platform/core/Random.h"
#include "platform/input/Paths.h"
#include "platform/store/Store.h"
#if defined(__EMSCRIPTEN__)
#include "app/WebPage.h"
#endif

namespace {

int Fail(const std::string& line) {
  std::fprintf(stderr, "orvanta: %s\n", line.c_str());
  return 2;
}

// Why `file` cannot be written, asked before the run rather than found out after it; empty when
// it can. Opening for appending leaves a file that is there as it was; one made only to ask is
// removed again.
std::string WhyNotWritable(const std::string& file) {
  namespace fs = std::filesystem;
  std::error_code ec;
  // Asked before opening: opening a FIFO waits for a reader, for ever.
  if (std::string what = eng::NotARegularFile(file); !what.empty()) return "it is " + what;
  const bool existed = fs::exists(file, ec);
  if (!std::ofstream(file, std::ios::app | std::ios::binary)) {
    const int err = errno;
    const fs::path folder = fs::path(file).parent_path();
    if (!folder.empty() && !fs::is_directory(folder, ec)) return "no folder \"" + folder.string() + "\"";
    return std::strerror(err);
  }
  if (!existed) fs::remove(file, ec);
  return {};
}

/// A record to play, checked before anything starts: it plays on its own copy of the settings.
/// Empty, or why it cannot be played.
std::string ReadRecord(const std::string& file, std::optional<eng::RunRecord>& replay) {
  eng::RecordReadResult r = eng::ReadRunRecord(file);
  if (r.error != eng::RecordError::None) return "cannot play \"" + file + "\": it " + r.message;
  if (r.record.start.build != ORVANTA_VERSION)
    return "cannot play \"" + file + "\": it was recorded by orvanta " + r.record.start.build + ", this is orvanta " +
           ORVANTA_VERSION;
  replay = std::move(r.record);
  return {};
}

/// Opens the outside services on `dataDir`. Settings that cannot be written are played on in memory
/// (the log says so); only another game on the same folder stops this one, before it writes
/// anything: false then. A record played back runs in memory (its settings are the record's own):
/// nothing of the player's is touched. A data folder named on the command line keeps the cache too
/// (tests and tools stay in theirs).
bool OpenServices(LocalServices& services, const CommandLine& cl, bool playback, const std::string& dataDir,
                  const std::string& server) {
  eng::StoreOptions storeOptions;
#if defined(__EMSCRIPTEN__)
  // The data folder is a copy in memory of the browser's: each commit is copied back.
  storeOptions.committed = web::SaveDataFolder;
#endif
  if (playback) {
    services.OpenForPlayback(cl.ads, cl.gameService);
  } else {
    std::string cacheDir = dataDir + "/cache";
    if (cl.dataDir.empty()) cacheDir = eng::CacheDir(dataDir, "orvanta");
    else eng::MakeOwnFolder(cacheDir);
    if (!services.Open(dataDir, cacheDir, cl.ads, cl.gameService, storeOptions) && services.store().FolderInUse()) {
      std::fputs("data folder in use by another Orvanta\n", stderr);
      return false;
    }
  }
  if (!server.empty()) {
#if defined(__EMSCRIPTEN__)
    eng::LogWarning("online", "this build has no online service yet; playing with the local one");
#else
    services.ConnectTo(server, dataDir);
#endif
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string error;
  auto parsed = ParseCommandLine(args, error);
  if (!parsed) return Fail(error);
  CommandLine cl = *parsed;
  if (cl.help) {
    std::fputs(UsageText(), stdout);
    return 0;
  }
  if (cl.version) {
    std::printf("orvanta %s\n", ORVANTA_VERSION);
    return 0;
  }

  if (!cl.screenshot.empty())
    if (std::string why = WhyNotWritable(cl.screenshot); !why.empty())
      return Fail("cannot write the screenshot \"" + cl.screenshot + "\": " + why);
  if (!cl.record.empty())
    if (std::string why = WhyNotWritable(cl.record); !why.empty())
      return Fail("cannot write the record \"" + cl.record + "\": " + why);
  std::optional<eng::RunRecord> replay;
  if (!cl.replay.empty())
    if (std::string why = ReadRecord(cl.replay, replay); !why.empty()) return Fail(why);
  // The online service: --server's address, else the build's; none for a record played back (it
  // runs in memory, on stand-ins) or when the address is empty.
  std::string server = cl.server ? *cl.server : std::string(ORVANTA_SERVER_URL);
  if (replay) server.clear();
#if !defined(__EMSCRIPTEN__)
  if (!server.empty() && !eng::OnlineGameService::CheckServerUrl(server, error)) return Fail("--server: " + error);
#endif
  // Before any SDL subsystem starts, so that SDL keeps these handlers rather than its own: a
  // headless run reads no system events, and would otherwise never see the request.
  eng::QuitSignals::Install();

  // A record played back needs no folder: its settings, reports and shares stay in memory.
  std::string dataDir;
  if (!replay) {
    dataDir = cl.dataDir.empty() ? eng::DefaultDataDir("Orvanta", "Orvanta") : cl.dataDir;
    if (dataDir.empty()) return Fail("no data folder: pass --data-dir DIR");
    if (!eng::PrepareDataDir(dataDir, error)) return Fail(error);
  }
  LocalServices services;
  if (!OpenServices(services, cl, replay.has_value(), dataDir, server)) return 2;

  eng::Engine engine(services.table());
  engine.context().random().InitState(cl.seed ? *cl.seed : static_cast<unsigned long long>(std::time(nullptr)));
  // A phone may end a game in the background at any moment: losing focus commits what was written
  // and renews the backup.
  eng::Application::Of(engine.context()).OnFocusChanged([&services](bool focused) {
    if (!focused) services.store().Backup();
  });
  content::RegisterScenes(engine);
  std::string scene = replay ? replay->start.scene : cl.scene.empty() ? content::FirstScene() : cl.scene;
  if (!engine.HasScene(scene)) return Fail("unknown scene \"" + scene + "\"");
  std::unique_ptr<Backend> backend = Backend::For(cl, services);
  if (std::string why = backend->InstallSystems(engine); !why.empty()) return Fail(why);
  // After the systems of the scene: the advertisement's card is drawn over all they draw.
  services.InstallSystems(engine);
  // The run's figures are kept only when they are asked for.
  play::RunReport* runReport = nullptr;
  if (cl.report) {
    auto report = std::make_unique<play::RunReport>(EventManager::Of(engine));
    runReport = report.get();
    engine.AddSystem(std::move(report));
  }
  // Each world's latest and best runs are kept in the data folder; --record keeps the session too.
  play::ReplayOptions ro;
  ro.build = ORVANTA_VERSION;
  ro.dataDir = dataDir;
  ro.recordFile = cl.record;
  // Signed in to a server, each finished run's record waits in the data folder until it has it.
  if (!replay) ro.finishedRun = services.RunQueuePaths(dataDir);
  play::Replays* replays = play::Replays::Install(engine, ro);
  if (cl.autoplay) play::Autoplay::Install(engine);
  play::InstallPresses(engine, cl.presses);
  if (replay) replays->Play(std::move(*replay), false);
  engine.LoadSceneNow(scene);

  eng::LoopOptions loop;
  loop.frames = cl.frames;
  loop.stop = [replays] { return replays->ended(); };
  loop.finish = [&]() {
    if (std::string why = backend->WriteScreenshot(engine); !why.empty()) return Fail(why);
    replays->Finish();
    backend->Finished();
    if (cl.report) std::printf("%s\n", runReport->Json(engine).c_str());
    return 0;
  };
  backend->Prepare(engine, loop);
  // A record being watched runs on its own steps, over the backend's clock.
  ReplaySteps steps(*replays);
  eng::RecordClock clock(backend->clock(), steps);
  return eng::RunLoop(engine, clock, loop);
}
