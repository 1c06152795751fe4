// orvanta: the game's executable. Parses the command line, builds the outside services (the stored
// settings, the browser, the local advertising service), registers the scenes and runs the frame loop (in a window, or headless at
// fixed 1/60 s frames).
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/LocalServices.h"
#include "content/Content.h"
#include "core/EventManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/OwnFiles.h"
#include "platform/input/Device.h"
#include "platform/render/Renderer.h"
#include "play/Autoplay.h"
#include "play/Presses.h"
#include "play/Replays.h"
#include "play/Report.h"
#include "play/Systems.h"
#if !defined(__EMSCRIPTEN__)
#include "backends/online/OnlineGameService.h"
#endif
#include "platform/core/QuitSignals.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/input/Paths.h"
#include "platform/store/Store.h"
#if defined(__EMSCRIPTEN__)
#include "app/WebPage.h"
#include "core/Contract.h"
#include "frontend/CVSParser.h"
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

#if defined(__EMSCRIPTEN__)
/// Told when a run's result is decided.
struct RunResultSaver final : eng::Object {
  bool due = false;
  void Decided(double) { due = true; }
};
#endif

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
  // A record is checked before anything starts: it plays on its own copy of the settings.
  std::optional<eng::RunRecord> replay;
  if (!cl.replay.empty()) {
    eng::RecordReadResult r = eng::ReadRunRecord(cl.replay);
    if (r.error != eng::RecordError::None) return Fail("cannot play \"" + cl.replay + "\": it " + r.message);
    if (r.record.start.build != ORVANTA_VERSION)
      return Fail("cannot play \"" + cl.replay + "\": it was recorded by orvanta " + r.record.start.build +
                  ", this is orvanta " + ORVANTA_VERSION);
    replay = std::move(r.record);
  }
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
  eng::StoreOptions storeOptions;
#if defined(__EMSCRIPTEN__)
  // The data folder is a copy in memory of the browser's: each commit is copied back.
  storeOptions.committed = web::SaveDataFolder;
#endif
  // Settings that cannot be written are played on in memory (the log says so); only another game
  // on the same folder stops this one, before it writes anything. A record played back runs in
  // memory (its settings are the record's own): nothing of the player's is touched.
  // A data folder named on the command line keeps the cache too (tests and tools stay in theirs).
  if (replay) {
    services.OpenForPlayback(cl.ads, cl.gameService);
  } else {
    std::string cacheDir = dataDir + "/cache";
    if (cl.dataDir.empty()) cacheDir = eng::CacheDir(dataDir, "orvanta");
    else eng::MakeOwnFolder(cacheDir);
    if (!services.Open(dataDir, cacheDir, cl.ads, cl.gameService, storeOptions) && services.store().FolderInUse()) {
      std::fputs("data folder in use by another Orvanta\n", stderr);
      return 2;
    }
  }
  if (!server.empty()) {
#if defined(__EMSCRIPTEN__)
    eng::LogWarning("online", "this build has no online service yet; playing with the local one");
#else
    services.ConnectTo(server, dataDir);
#endif
  }
  // A phone may end a game in the background at any moment: losing focus commits what was written
  // and renews the backup.
  eng::Application::OnFocusChanged([&services](bool focused) {
    if (!focused) services.store().Backup();
  });

  eng::Engine engine(services.table());
  engine.context().random().InitState(cl.seed ? *cl.seed : static_cast<unsigned long long>(std::time(nullptr)));
  content::RegisterScenes(engine);
  std::string scene = replay ? replay->start.scene : cl.scene.empty() ? content::FirstScene() : cl.scene;
  if (!engine.HasScene(scene)) return Fail("unknown scene \"" + scene + "\"");

  play::SystemOptions so;
  so.headless = cl.headless;
  // Headless runs draw only the frame that is asked for, after the last one; a window keeps
  // its drawn frames.
  so.screenshot = cl.headless ? std::string() : cl.screenshot;
  so.drawHeadless = false;
  eng::Renderer* renderer = play::InstallSystems(engine, so);
  if (!cl.headless && !renderer)
    return Fail("no display to open a window on; try: orvanta --headless --autoplay --scene World1 --report");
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
  ro.dataDir = replay ? std::string() : dataDir;
  ro.recordFile = cl.record;
  // Signed in to a server, each finished run's record waits in the data folder until it has it.
  if (!replay) ro.finishedRun = services.RunQueuePaths(dataDir);
  play::Replays* replays = play::Replays::Install(engine, ro);
  if (cl.autoplay) play::Autoplay::Install(engine);
  play::InstallPresses(engine, cl.presses);
  if (replay) replays->Play(std::move(*replay), false);
  engine.LoadSceneNow(scene);
  // One frame of the loop: a record's own steps while one plays (two at 2x), else `dt`.
  auto frame = [&](double dt) {
    if (!replays->watching()) return engine.Frame(dt);
    for (int i = 0; i < replays->speed() && replays->watching(); i++) {
      if (std::optional<double> step = replays->player().NextStep()) {
        engine.Frame(*step);
      } else {
        // No frame left to play and the playback not over: a frame of the loop's own ends it,
        // rather than a loop that runs no frame for ever.
        replays->Skip();
        engine.Frame(dt);
      }
    }
  };

  if (cl.headless) {
    // Fixed 1/60 s frames, as fast as the machine goes.
    for (long n = 0; cl.frames < 0 || n < cl.frames; n++) {
      if (!engine.KeepRunning() || replays->ended()) break;
      frame(1.0 / 60.0);
    }
    if (!cl.screenshot.empty()) {
      auto* r = engine.system<eng::Renderer>();
      if (!r || !r->WriteScreenshot(cl.screenshot)) return Fail("cannot write the screenshot \"" + cl.screenshot + "\"");
    }
  } else {
#if defined(__EMSCRIPTEN__)
    // The page's animation frames pace the game; a hidden page gets none, so it saves at once, and
    // hands the page the whole settings file (the backup just taken) to keep there and then.
    web::Page page;
    page.OnPageHidden([&services] {
      services.store().Backup();
      std::error_code ec;
      const std::filesystem::path backup =
          std::filesystem::path(services.store().Path()).replace_filename("prefs.backup.sqlite3");
      return std::filesystem::exists(backup, ec) ? backup.string() : std::string();
    });
    page.OnStorageText([&services, &engine](int which) {
      return CVSParser::Of(engine).GetTextFromId(which == 1 ? "ID_SAVED_ELSEWHERE" : "ID_NO_STORAGE",
                                                 services.store().Get(keys::LangId));
    });
    page.UseContext(engine.context());
    page.OnTimeScale([&engine] { return engine.context().time().timeScale(); });
    page.OnSetting([&services](const std::string& key) { return services.store().GetString(key); });
    // A run's result is kept the moment it is decided (the end-of-run panel), as when the page
    // hides, not at the next commit a couple of seconds later: a closed tab loses nothing.
    static RunResultSaver saver;
    EventManager::Of(engine).OnShowScore.Subscribe<&RunResultSaver::Decided>(&saver);
    long frames = 0;
    double last = eng::Time::RealSeconds();
    page.RunFrames(
        [&]() {
          if ((cl.frames >= 0 && frames >= cl.frames) || !engine.KeepRunning() || replays->ended()) return false;
          double now = eng::Time::RealSeconds();
          double dt = now - last;
          last = now;
          if (dt > 0.1) dt = 1.0 / 60.0;
          // Whole microseconds, as on the desktop: a record keeps each step exactly.
          frame(frames == 0 ? 1.0 / 60.0 : std::round(dt * 1e6) / 1e6);
          frames++;
          if (saver.due) {
            saver.due = false;
            page.KeepNow();
          }
          return true;
        },
        [&]() {
          replays->Finish();
          services.store().Flush();
          if (cl.report) std::printf("%s\n", runReport->Json(engine).c_str());
          return 0;
        });
    return 0;  // the page goes on running the frames
#else
    // Real time, paced to the target frame rate; long stalls count as one short frame.
    double last = eng::Time::RealSeconds();
    for (long n = 0; cl.frames < 0 || n < cl.frames; n++) {
      if (!engine.KeepRunning() || replays->ended()) break;
      double now = eng::Time::RealSeconds();
      double dt = now - last;
      last = now;
      if (dt > 0.1) dt = 1.0 / 60.0;
      // Whole microseconds, so that a record keeps each step exactly in a few bytes.
      frame(n == 0 ? 1.0 / 60.0 : std::round(dt * 1e6) / 1e6);
      int fps = eng::Application::targetFrameRate();
      if (fps > 0) {
        double budget = 1.0 / fps;
        double spent = eng::Time::RealSeconds() - now;
        if (spent < budget) eng::Time::SleepReal(budget - spent);
      }
    }
    if (!cl.screenshot.empty() && !renderer->WriteScreenshot(cl.screenshot))
      return Fail("cannot write the screenshot \"" + cl.screenshot + "\"");
#endif
  }

  replays->Finish();
  if (cl.report) std::printf("%s\n", runReport->Json(engine).c_str());
  return 0;
}
