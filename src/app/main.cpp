// orvanta: the game's executable. Parses the command line, builds the outside services (the stored
// settings, the browser, the local advertising service), registers the scenes and runs the frame loop (in a window, or headless at
// fixed 1/60 s frames).
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/LocalServices.h"
#include "content/Autoplay.h"
#include "content/Content.h"
#include "content/Presses.h"
#include "content/Report.h"
#include "content/Systems.h"
#include "platform/Device.h"
#include "platform/Renderer.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Paths.h"
#include "platform/QuitSignals.h"
#include "platform/Random.h"
#include "platform/Store.h"
#include "platform/Time.h"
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
  if (fs::is_directory(file, ec)) return "it is a folder";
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
  // Before any SDL subsystem starts, so that SDL keeps these handlers rather than its own: a
  // headless run reads no system events, and would otherwise never see the request.
  eng::QuitSignals::Install();

  std::string dataDir = cl.dataDir.empty() ? eng::DefaultDataDir("Orvanta", "Orvanta") : cl.dataDir;
  if (dataDir.empty()) return Fail("no data folder: pass --data-dir DIR");
  if (!eng::PrepareDataDir(dataDir, error)) return Fail(error);

  LocalServices services;
  eng::StoreOptions storeOptions;
#if defined(__EMSCRIPTEN__)
  // The data folder is a copy in memory of the browser's: each commit is copied back.
  storeOptions.committed = web::SaveDataFolder;
#endif
  // Settings that cannot be written are played on in memory (the log says so); only another game
  // on the same folder stops this one, before it writes anything.
  // A data folder named on the command line keeps the cache too (tests and tools stay in theirs).
  const std::string cacheDir = cl.dataDir.empty() ? eng::CacheDir(dataDir, "orvanta") : dataDir + "/cache";
  if (!services.Open(dataDir, cacheDir, cl.ads, cl.gameService, storeOptions) && services.store().FolderInUse()) {
    std::fputs("data folder in use by another Orvanta\n", stderr);
    return 2;
  }
  // A phone may end a game in the background at any moment: losing focus commits what was written
  // and renews the backup.
  eng::Application::OnFocusChanged([&services](bool focused) {
    if (!focused) services.store().Backup();
  });

  eng::Random::InitState(cl.seed ? *cl.seed : static_cast<unsigned long long>(std::time(nullptr)));

  eng::Engine engine(services.table());
  content::RegisterScenes(engine);
  std::string scene = cl.scene.empty() ? content::FirstScene() : cl.scene;
  if (!engine.HasScene(scene)) return Fail("unknown scene \"" + scene + "\"");

  content::SystemOptions so;
  so.headless = cl.headless;
  // Headless runs draw only the frame that is asked for, after the last one; a window keeps
  // its drawn frames.
  so.screenshot = cl.headless ? std::string() : cl.screenshot;
  so.drawHeadless = false;
  eng::Renderer* renderer = content::InstallSystems(engine, so);
  if (!cl.headless && !renderer)
    return Fail("no display to open a window on; try: orvanta --headless --autoplay --scene World1 --report");
  // After the systems of the scene: the advertisement's card is drawn over all they draw.
  services.InstallSystems(engine);
  auto report = std::make_unique<content::RunReport>();
  content::RunReport* runReport = report.get();
  engine.AddSystem(std::move(report));
  if (cl.autoplay) content::Autoplay::Install(engine);
  content::InstallPresses(engine, cl.presses);
  engine.LoadSceneNow(scene);

  if (cl.headless) {
    // Fixed 1/60 s frames, as fast as the machine goes.
    for (long frame = 0; cl.frames < 0 || frame < cl.frames; frame++) {
      if (!engine.KeepRunning()) break;
      engine.Frame(1.0 / 60.0);
    }
    if (!cl.screenshot.empty()) {
      auto* r = engine.system<eng::Renderer>();
      if (!r || !r->WriteScreenshot(cl.screenshot)) return Fail("cannot write the screenshot \"" + cl.screenshot + "\"");
    }
  } else {
#if defined(__EMSCRIPTEN__)
    // The page's animation frames pace the game; a hidden page gets none, so it saves at once.
    web::OnPageHidden([&services] { services.store().Backup(); });
    long frame = 0;
    double last = eng::Time::RealSeconds();
    web::RunFrames(
        [&]() {
          if ((cl.frames >= 0 && frame >= cl.frames) || !engine.KeepRunning()) return false;
          double now = eng::Time::RealSeconds();
          double dt = now - last;
          last = now;
          if (dt > 0.1) dt = 1.0 / 60.0;
          engine.Frame(frame == 0 ? 1.0 / 60.0 : dt);
          frame++;
          return true;
        },
        [&]() {
          services.store().Flush();
          if (cl.report) std::printf("%s\n", runReport->Json(engine).c_str());
          return 0;
        });
    return 0;  // the page goes on running the frames
#else
    // Real time, paced to the target frame rate; long stalls count as one short frame.
    double last = eng::Time::RealSeconds();
    for (long frame = 0; cl.frames < 0 || frame < cl.frames; frame++) {
      if (!engine.KeepRunning()) break;
      double now = eng::Time::RealSeconds();
      double dt = now - last;
      last = now;
      if (dt > 0.1) dt = 1.0 / 60.0;
      engine.Frame(frame == 0 ? 1.0 / 60.0 : dt);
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

  if (cl.report) std::printf("%s\n", runReport->Json(engine).c_str());
  return 0;
}
