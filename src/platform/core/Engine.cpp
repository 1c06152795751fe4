/*
 * Runs the game: holds the services, the registered scenes and the systems, and drives them one
 * frame at a time. A service missing from the table is replaced at construction by a local class
 * that does nothing or answers with failure, so game code can call it without a null test. One
 * scene lives at a time. A load asked for by LoadScene waits as a pending name until the frame has
 * ended, then goes through SwitchTo, as direct loads do.
 */
#include "platform/core/Engine.h"

#include "platform/core/Advertising.h"
#include "platform/core/AppServices.h"
#include "platform/core/FrameStore.h"
#include "platform/core/GameService.h"
#include "platform/core/InputState.h"
#include "platform/core/Log.h"
#include "platform/core/Overlay.h"
#include "platform/core/QuitSignals.h"
#include "platform/core/ShareSheet.h"
#include "platform/core/Time.h"
#include "platform/core/UrlOpener.h"

namespace eng {
namespace {
// Never more fixed steps in one frame than this (a long stall must not snowball).
constexpr int kMaxFixedSteps = 8;
// Frame takes this much off the accumulator per step, while the scene is told
// Time::fixedDeltaTime(); the two must agree or physics runs at another speed than the game clock.
constexpr double kFixedStep = 1.0 / 60.0;

/// Stands in when the table has no opener: nothing opens, and the first attempt says why.
class NoUrlOpener final : public UrlOpener {
 public:
  bool Open(const std::string&) override {
    if (!_warned) LogWarning("device", "no address opener: addresses stay unopened");
    _warned = true;
    return false;
  }

 private:
  bool _warned = false;
};

/// Stands in when the table has no advertising service: nothing ever loads, and the first load
/// says why.
class NoAdvertising final : public Advertising {
 public:
  class Ad final : public RewardedAd {
   public:
    // The flag belongs to the service that made the ad, so many ads log one line between them; an
    // ad must not load after that service is gone.
    explicit Ad(bool* warned) : _warned(warned) {}
    void Load(const AdRequest&) override {
      if (!*_warned) LogWarning("engine", "no advertising service: advertisements never load");
      *_warned = true;
    }
    bool IsLoaded() const override { return false; }
    void Show() override {}
    void OnUserEarnedReward(std::function<void(const AdReward&)>) override {}

   private:
    bool* _warned;
  };
  // The listener is dropped and never hears anything, so nothing may wait for it before the game
  // goes on.
  void Initialize(std::function<void()>) override {}
  std::unique_ptr<RewardedAd> CreateRewardedAd(std::string_view) override { return std::make_unique<Ad>(&_warned); }

 private:
  bool _warned = false;
};

/// Stands in when the table has no game service: sign-in always fails, nothing is shown, and the
/// first attempt says why.
class NoGameService final : public GameService {
 public:
  bool IsAuthenticated() const override { return false; }
  void Initialize(const GameServiceConfig&) override {}
  void Activate() override {}
  // Answers before it returns, so a caller waiting for the outcome is not left hanging.
  void Authenticate(SignInPrompt, std::function<void(int)> done) override {
    if (!_warned) LogWarning("engine", "no game service: sign-in fails");
    _warned = true;
    if (done) done(1);
  }
  void ReportProgress(std::string_view, double, std::function<void(bool)> done) override {
    if (done) done(false);
  }
  void ShowAchievementsUI() override {}

 private:
  bool _warned = false;
};

/// Stands in when the table has no app-services kit: its dependencies are never available.
class NoAppServices final : public AppServices {
 public:
  // 0 is the one status that means available, so 1 reports failure and the caller does not go on
  // to the default app.
  void CheckAndFixDependencies(std::function<void(int)> done) override {
    if (done) done(1);
  }
  AppHandle DefaultApp() override { return {}; }
};

/// Stands in when the table has no share sheet: nothing is shared, and the first share says why.
class NoShareSheet final : public ShareSheet {
 public:
  void Share(const SharePayload&) override {
    if (!_warned) LogWarning("engine", "no share sheet: nothing is shared");
    _warned = true;
  }
  bool IsAppInstalled(std::string_view) const override { return false; }

 private:
  bool _warned = false;
};

}  // namespace

Engine::Engine(const Services& services) : _services(services) {
  if (!_services.store || !_services.frameStore)
    LogError("engine", "the services table has no store (set it with Services::UseStore); nothing will be kept");
  _localOpener = std::make_unique<NoUrlOpener>();
  _localAdvertising = std::make_unique<NoAdvertising>();
  _localGameService = std::make_unique<NoGameService>();
  _localAppServices = std::make_unique<NoAppServices>();
  _localShareSheet = std::make_unique<NoShareSheet>();
  _standIns.urlOpener = _localOpener.get();
  _standIns.advertising = _localAdvertising.get();
  _standIns.gameService = _localGameService.get();
  _standIns.appServices = _localAppServices.get();
  _standIns.shareSheet = _localShareSheet.get();
  if (!_services.urlOpener) _services.urlOpener = _standIns.urlOpener;
  if (!_services.advertising) _services.advertising = _standIns.advertising;
  if (!_services.gameService) _services.gameService = _standIns.gameService;
  if (!_services.appServices) _services.appServices = _standIns.appServices;
  if (!_services.shareSheet) _services.shareSheet = _standIns.shareSheet;
}

Engine::~Engine() { Shutdown(); }

// These shortcuts all go through the scene without a test, so they may be used only while the
// component's object is in one.
Engine& Component::engine() const { return scene()->engine(); }
Services& Component::services() const { return scene()->engine().services(); }
Context& Component::context() const { return scene()->engine().context(); }
Time& Component::time() const { return context().time(); }
Input& Component::input() const { return context().input(); }
Random& Component::random() const { return context().random(); }
Screen& Component::screen() const { return context().screen(); }
FrameEvents& Component::frameEvents() const { return context().frameEvents(); }

// The scene goes first so that whatever its objects save while being destroyed is still included
// in the flush. A second call finds no scene and merely flushes again, so the destructor may
// follow an explicit shutdown.
void Engine::Shutdown() {
  if (_scene) {
    _scene->DestroyAll();
    _scene.reset();
  }
  if (_services.frameStore) _services.frameStore->Flush();
}

// Registering a name again replaces its builder in place, which keeps names unique and their order
// unchanged. A scene already built from the old one is not affected.
void Engine::RegisterScene(std::string name, SceneBuilder builder) {
  for (auto& [n, b] : _scenes)
    if (n == name) {
      b = std::move(builder);
      return;
    }
  _scenes.emplace_back(std::move(name), std::move(builder));
}

bool Engine::HasScene(std::string_view name) const {
  for (auto& [n, b] : _scenes)
    if (n == name) return true;
  return false;
}

std::vector<std::string> Engine::sceneNames() const {
  std::vector<std::string> names;
  for (auto& [n, b] : _scenes) names.push_back(n);
  return names;
}

// Factories run while a scene is being switched to, so one added later misses the current scene.
void Engine::AddModuleFactory(ModuleFactory factory) { _moduleFactories.push_back(std::move(factory)); }

void Engine::AddSystem(std::unique_ptr<EngineSystem> system) {
  if (!system) return;
  system->_engine = this;
  if (auto* overlay = dynamic_cast<Overlay*>(system.get())) _overlays.push_back(overlay);
  _systems.push_back(std::move(system));
  _known.clear();
  // Called last, when the system already knows its engine and is in the list, so it can use both.
  _systems.back()->Added();
}

void Engine::LoadScene(std::string_view name) {
  if (!HasScene(name)) {
    LogWarning("scene", "no scene named \"" + std::string(name) + "\"; staying in the current scene");
    return;
  }
  // A later request in the same frame overwrites this one; an unknown name returned above and
  // leaves an earlier request standing.
  _pendingLoad = std::string(name);
  _hasPendingLoad = true;
}

bool Engine::LoadSceneNow(std::string_view name) {
  for (auto& [n, b] : _scenes)
    if (n == name) {
      SceneBuilder builder = b;  // the builder may register scenes
      SwitchTo(n, builder);
      return true;
    }
  LogWarning("scene", "no scene named \"" + std::string(name) + "\"");
  return false;
}

// The name need not be registered. The reference holds only until the next switch destroys the
// scene.
Scene& Engine::LoadSceneNow(std::string name, const SceneBuilder& builder) {
  SwitchTo(name, builder);
  return *_scene;
}

void Engine::SwitchTo(const std::string& name, const SceneBuilder& builder) {
  if (_scene) {
    // Destroyed while the engine still points at it, so hooks that run on the way out can reach
    // their scene.
    _scene->DestroyAll();
    _scene.reset();
  }
  // Scene loads keep a backup of the last good settings, taken while the new scene is built.
  if (_services.frameStore) _services.frameStore->StartBackup();
  // Time left over from the old scene must not give the new one an early physics step.
  _fixedAccumulator = 0;
  for (auto& s : _systems) s->SceneLoading(name);
  _scene = std::make_unique<Scene>(*this, name);
  for (auto& f : _moduleFactories)
    if (auto m = f(*_scene)) _scene->AddModule(std::move(m));
  // Modules are already in place, and hooks wait until the build ends, so they find the whole
  // scene and not a half-made one.
  _scene->BeginBuild();
  if (builder) builder(*_scene);
  _scene->EndBuild();
  _scenesLoaded.push_back(name);
  for (auto& s : _systems) s->SceneLoaded(*_scene);
}

void Engine::Frame(double dt) {
  _context->time().BeginFrame(dt);
  for (auto& s : _systems) s->BeginFrame();
  // What other threads handed over meets the game here, before its first hook of the frame.
  _mainThread.Drain();
  if (Scene* scene = _scene.get()) {
    // Start has to come before an object's first FixedUpdate; the second call below does the same
    // for objects that the fixed steps created, ahead of their first Update.
    scene->StartPending();
    // The fixed step counts scaled game time: at time scale 0 physics stands still.
    _fixedAccumulator += dt * _context->time().timeScale();
    int steps = 0;
    // At time scale 1 a frame of 1/30 s runs two steps, and one of 1/120 s runs none but leaves
    // its time for the next. The small tolerance keeps a sum that rounding left just short of a
    // step from delaying it by a frame.
    while (_fixedAccumulator >= kFixedStep - 1e-9 && steps < kMaxFixedSteps) {
      scene->FixedStep(Time::fixedDeltaTime());
      _fixedAccumulator -= kFixedStep;
      steps++;
    }
    // A stall of half a second owes 30 steps: 8 run and the time of the other 22 is dropped here,
    // or the following frames would also run at the limit.
    if (steps == kMaxFixedSteps) _fixedAccumulator = 0;
    scene->StartPending();
    scene->Update();
    scene->RunRoutines();
    scene->AfterUpdate();
    scene->LateUpdate();
    for (auto& s : _systems) s->Render(*scene);
    scene->RunEndOfFrame();
    scene->ApplyDestroys();
  }
  for (auto& s : _systems) s->EndFrame();
  if (_services.frameStore) _services.frameStore->EndFrame();
  _frames++;
  if (_hasPendingLoad) {
    // Cleared before loading, so a load requested while the new scene is built is kept for the end
    // of the next frame.
    _hasPendingLoad = false;
    std::string name = std::move(_pendingLoad);
    LoadSceneNow(name);
  }
}

void Engine::Frames(int count) {
  // At time scale 1 each of these frames carries one fixed step.
  for (int i = 0; i < count; i++) Frame(1.0 / 60.0);
}

bool Engine::KeepRunning() const {
  if (_quitRequested || QuitSignals::Received()) return false;
  for (auto& s : _systems)
    if (!s->KeepRunning()) return false;
  return true;
}

}  // namespace eng
