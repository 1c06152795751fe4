#pragma once
/// The frame loop: scenes registered by name, the systems around them (input, drawing, sound),
/// and the order of work within a frame.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Context.h"
#include "platform/core/MainThreadQueue.h"
#include "platform/core/Scene.h"
#include "platform/core/Services.h"

namespace eng {

class Advertising;
class AppServices;
class Engine;
class GameService;
class ShareSheet;
class Overlay;
class UrlOpener;

/// Engine-wide system driven once per frame (input, rendering, audio).
class EngineSystem {
 public:
  virtual ~EngineSystem() = default;
  /// The engine the system was added to (null before).
  Engine* engine() const { return _engine; }
  /// Once, when the system was added to its engine (engine() is set from here on).
  virtual void Added() {}
  /// Before the frame's game work (poll input here).
  virtual void BeginFrame() {}
  /// Draw the scene (after LateUpdate).
  virtual void Render(Scene&) {}
  /// After the frame, before a pending scene load.
  virtual void EndFrame() {}
  /// A scene is about to be built (the old one is gone): what it starts from can be noted here.
  virtual void SceneLoading(std::string_view /*name*/) {}
  /// A new scene was built.
  virtual void SceneLoaded(Scene&) {}
  /// Return false to ask the loop to stop (window closed).
  virtual bool KeepRunning() { return true; }

 private:
  friend class Engine;
  Engine* _engine = nullptr;
};

using SceneBuilder = std::function<void(Scene&)>;
using ModuleFactory = std::function<std::unique_ptr<SceneModule>(Scene&)>;

/// Runs one scene at a time. Game code reaches it from a component (`engine()`, or
/// `scene()->engine()`), never through a global, so two engines may live side by side.
class Engine {
 public:
  /// Runs on the outside services in `services` (not owned: they must outlive the engine). An
  /// opener left out gets a stand-in that opens nothing, an advertising service left out one whose
  /// advertisements never load; a store left out is one log line, and the frame loop then has
  /// nothing to commit.
  explicit Engine(const Services& services);
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  /// The outside services.
  Services& services() { return _services; }
  const Services& services() const { return _services; }
  /// What this engine keeps for itself and its game (clock, input state, random source, ...).
  Context& context() { return *_context; }
  const Context& context() const { return *_context; }
  /// The stand-ins the engine gives a table's missing slots (no store, no cache folder): services
  /// that reach nothing outside the game, for a run that must not (a record played back).
  const Services& standIns() const { return _standIns; }
  /// Work other threads hand to the main thread (the outside services' completions). It runs once
  /// per frame, after the systems' BeginFrame (input is read) and before the scene's first hook.
  MainThreadQueue& mainThread() { return _mainThread; }

  void RegisterScene(std::string name, SceneBuilder builder);
  bool HasScene(std::string_view name) const;
  /// The registered scene names, in registration order (tools and content checks).
  std::vector<std::string> sceneNames() const;
  /// Every scene gets one module from each factory when it is created.
  void AddModuleFactory(ModuleFactory factory);
  /// Adds a system; one that is also an Overlay is drawn over every scene and gets pointer input
  /// first while it is shown (see Overlay.h).
  void AddSystem(std::unique_ptr<EngineSystem> system);
  template <class S>
  S* system() const {
    // Systems are only ever added: an answer holds until the next one comes (AddSystem forgets
    // them). Behaviours ask every frame, so each class's answer is kept.
    const void* type = &SystemType<S>::tag;
    for (const KnownSystem& k : _known)
      if (k.type == type) return static_cast<S*>(k.found);
    S* found = nullptr;
    for (auto& s : _systems)
      if (auto* t = dynamic_cast<S*>(s.get())) {
        found = t;
        break;
      }
    _known.push_back({type, found});
    return found;
  }
  /// The systems that are overlays, in the order added (the last one shown is on top).
  const std::vector<Overlay*>& overlays() const { return _overlays; }
  /// Asks for `name` to be loaded at the end of the frame. A name that is not registered logs one
  /// line and leaves the current scene running.
  void LoadScene(std::string_view name);
  /// Loads `name` at once (start-up, tests). False for an unknown name.
  bool LoadSceneNow(std::string_view name);
  /// A scene built by `builder` at once, without registering it (tests).
  Scene& LoadSceneNow(std::string name, const SceneBuilder& builder);

  Scene* activeScene() const { return _scene.get(); }
  /// One frame of `dt` seconds of real time.
  void Frame(double dt);
  /// `count` frames of 1/60 s.
  void Frames(int count);
  /// False once the game asked to stop (Quit), a system wants the loop to end (window closed) or a
  /// quit signal came (QuitSignals).
  bool KeepRunning() const;
  /// Asks the frame loop to stop after the current frame (the game leaving from its menu).
  void Quit() { _quitRequested = true; }
  bool quitRequested() const { return _quitRequested; }

  long frames() const { return _frames; }
  /// Names of the scenes loaded so far, in order.
  const std::vector<std::string>& scenesLoaded() const { return _scenesLoaded; }

 private:
  void SwitchTo(const std::string& name, const SceneBuilder& builder);
  void Shutdown();

  // First, so that what the engine keeps outlives the scene, the systems and the services.
  std::unique_ptr<Context> _context = std::make_unique<Context>();
  // Next, so the services outlive the scene and the systems.
  Services _services;
  // The stand-ins: for the services the table left out, and for a run that must reach nothing
  // outside the game.
  Services _standIns;
  std::unique_ptr<UrlOpener> _localOpener;
  std::unique_ptr<Advertising> _localAdvertising;
  std::unique_ptr<GameService> _localGameService;
  std::unique_ptr<AppServices> _localAppServices;
  std::unique_ptr<ShareSheet> _localShareSheet;
  MainThreadQueue _mainThread;
  std::vector<std::pair<std::string, SceneBuilder>> _scenes;
  std::vector<ModuleFactory> _moduleFactories;
  std::vector<std::unique_ptr<EngineSystem>> _systems;
  // One address per class asked for with system<S>(), for the whole program.
  template <class S>
  struct SystemType {
    static constexpr char tag = 0;
  };
  struct KnownSystem {
    const void* type;
    void* found;  // an S*, or null
  };
  // The answers of system<S>() since the last system came.
  mutable std::vector<KnownSystem> _known;
  std::vector<Overlay*> _overlays;
  std::unique_ptr<Scene> _scene;
  std::string _pendingLoad;
  bool _hasPendingLoad = false;
  bool _quitRequested = false;
  double _fixedAccumulator = 0;
  long _frames = 0;
  std::vector<std::string> _scenesLoaded;
};

}  // namespace eng
