#include "app/Backend.h"

#include <memory>
#include <string>
#include <utility>

#include "app/LocalServices.h"
#include "platform/core/Engine.h"
#include "platform/input/Device.h"
#include "platform/render/Renderer.h"
#include "play/Systems.h"
#if defined(__EMSCRIPTEN__)
#include <filesystem>
#include <system_error>

#include "app/WebPage.h"
#include "core/Contract.h"
#include "core/EventManager.h"
#include "frontend/CVSParser.h"
#include "platform/core/Context.h"
#include "platform/core/Object.h"
#endif

namespace {

std::string ScreenshotOf(eng::Engine& engine, const std::string& file) {
  if (file.empty()) return {};
  auto* r = engine.system<eng::Renderer>();
  if (!r || !r->WriteScreenshot(file)) return "cannot write the screenshot \"" + file + "\"";
  return {};
}

/// No window, no devices, no sound: fixed 1/60 s frames as fast as the machine goes. Only the frame
/// the screenshot asks for is drawn, after the last one.
class HeadlessBackend final : public Backend {
 public:
  explicit HeadlessBackend(std::string screenshot) : _screenshot(std::move(screenshot)) {}
  std::string InstallSystems(eng::Engine& engine) override {
    play::SystemOptions so;
    so.headless = true;
    play::InstallSystems(engine, so);
    return {};
  }
  eng::FrameClock& clock() override { return _clock; }
  std::string WriteScreenshot(eng::Engine& engine) override { return ScreenshotOf(engine, _screenshot); }

 private:
  std::string _screenshot;
  eng::FixedStepClock _clock;
};

/// A window with the system's events, sensors, pads and sound; it keeps its drawn frames, the last
/// one for the screenshot.
class WindowSystems {
 public:
  explicit WindowSystems(std::string screenshot) : _screenshot(std::move(screenshot)) {}
  std::string Install(eng::Engine& engine) {
    play::SystemOptions so;
    so.headless = false;
    so.screenshot = _screenshot;
    if (!play::InstallSystems(engine, so))
      return "no display to open a window on; try: orvanta --headless --autoplay --scene World1 --report";
    return {};
  }
  const std::string& screenshot() const { return _screenshot; }

 private:
  std::string _screenshot;
};

#if !defined(__EMSCRIPTEN__)
/// The desktop's window: real time, paced to the target frame rate.
class WindowBackend final : public Backend {
 public:
  explicit WindowBackend(std::string screenshot) : _systems(std::move(screenshot)) {}
  std::string InstallSystems(eng::Engine& engine) override {
    _application = &eng::Application::Of(engine.context());
    return _systems.Install(engine);
  }
  eng::FrameClock& clock() override { return _clock; }
  std::string WriteScreenshot(eng::Engine& engine) override { return ScreenshotOf(engine, _systems.screenshot()); }

 private:
  WindowSystems _systems;
  // The frame rate its engine's application aims for.
  const eng::Application* _application = nullptr;
  eng::RealTimeClock _clock{[this] { return _application ? _application->targetFrameRate() : 60; }};
};
#else
/// Told when a run's result is decided.
struct RunResultSaver final : eng::Object {
  bool due = false;
  void Decided(double) { due = true; }
};

/// The browser's page: its animation frames pace the game. A hidden page gets none, so it saves at
/// once, and hands the page the whole settings file (the backup just taken) to keep there and
/// then. A run's result is kept the moment it is decided (the end-of-run panel), as when the page
/// hides, not at the next commit a couple of seconds later: a closed tab loses nothing. The page
/// writes no screenshot.
class PageBackend final : public Backend {
 public:
  PageBackend(std::string screenshot, LocalServices& services) : _systems(std::move(screenshot)), _services(services) {}
  std::string InstallSystems(eng::Engine& engine) override { return _systems.Install(engine); }
  eng::FrameClock& clock() override { return _clock; }
  void Prepare(eng::Engine& engine, eng::LoopOptions& loop) override {
    LocalServices& services = _services;
    _page.OnPageHidden([&services] {
      services.store().Backup();
      std::error_code ec;
      const std::filesystem::path backup =
          std::filesystem::path(services.store().Path()).replace_filename("prefs.backup.sqlite3");
      return std::filesystem::exists(backup, ec) ? backup.string() : std::string();
    });
    _page.OnStorageText([&services, &engine](int which) {
      return CVSParser::Of(engine).GetTextFromId(which == 1 ? "ID_SAVED_ELSEWHERE" : "ID_NO_STORAGE",
                                                 services.store().Get(keys::LangId));
    });
    _page.UseContext(engine.context());
    _page.OnTimeScale([&engine] { return engine.context().time().timeScale(); });
    _page.OnSetting([&services](const std::string& key) { return services.store().GetString(key); });
    EventManager::Of(engine).OnShowScore.Subscribe<&RunResultSaver::Decided>(&_saver);
    loop.afterFrame = [this] {
      if (_saver.due) {
        _saver.due = false;
        _page.KeepNow();
      }
    };
  }
  std::string WriteScreenshot(eng::Engine&) override { return {}; }
  void Finished() override { _services.store().Flush(); }

 private:
  WindowSystems _systems;
  LocalServices& _services;
  // What the page's scripts call back into: kept for the page's life, as the backend is (main is
  // never left).
  web::Page _page;
  web::PageClock _clock{_page};
  RunResultSaver _saver;
};
#endif

}  // namespace

std::unique_ptr<Backend> Backend::For(const CommandLine& cl, LocalServices& services) {
  if (cl.headless) return std::make_unique<HeadlessBackend>(cl.screenshot);
#if defined(__EMSCRIPTEN__)
  return std::make_unique<PageBackend>(cl.screenshot, services);
#else
  (void)services;
  return std::make_unique<WindowBackend>(cl.screenshot);
#endif
}
