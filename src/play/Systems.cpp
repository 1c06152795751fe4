#include "play/Systems.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "content/Templates.h"
#include "core/Contract.h"
#include "core/EventManager.h"
#include "platform/anim/Animator.h"
#include "platform/audio/Audio.h"
#include "platform/core/Engine.h"
#include "platform/core/InputState.h"
#include "platform/core/Log.h"
#include "platform/core/OwnFiles.h"
#include "platform/core/Time.h"
#include "platform/input/EventPump.h"
#include "platform/input/InputSystem.h"
#include "platform/physics/Physics.h"
#include "platform/render/Renderer.h"
#include "platform/ui/UiSystem.h"
#include "play/BestTrace.h"

namespace play {
namespace {

/// Frees the event bus's replaced handler lists once the frame's raises are over.
class EventBusUpkeep final : public eng::EngineSystem {
 public:
  void EndFrame() override { EventManager::Of(*engine()).CollectGarbage(); }
};

/// With ORVANTA_FRAME_TRACE naming a file, writes one line per frame: the frame, the milliseconds
/// of real time its work took (the scene's hooks, physics, drawing and presenting; not the wait for
/// the next frame) and the scene. A window run under Xvfb with it shows which frames are slow.
class FrameTimeTrace final : public eng::EngineSystem {
 public:
  explicit FrameTimeTrace(std::FILE* out) : _out(out) {}
  ~FrameTimeTrace() override { std::fclose(_out); }
  void BeginFrame() override { _began = eng::Time::RealSeconds(); }
  void EndFrame() override {
    const eng::Scene* scene = engine()->activeScene();
    std::fprintf(_out, "%ld %.2f %s\n", engine()->context().time().frameCount(), (eng::Time::RealSeconds() - _began) * 1000,
                 scene ? scene->name().c_str() : "-");
  }

 private:
  std::FILE* _out;
  double _began = 0;
};

/// With ORVANTA_STEER_TRACE naming a file, writes one line per frame: frame, real seconds, the
/// character's x, the tilt and whether a steering key is held. tools/keytap.sh reads it to measure
/// how a key tap moves the character in a real window.
class SteeringTrace final : public eng::EngineSystem {
 public:
  explicit SteeringTrace(std::FILE* out) : _out(out) {}
  ~SteeringTrace() override { std::fclose(_out); }
  void EndFrame() override {
    eng::Scene* scene = engine()->activeScene();
    eng::GameObject* player = scene ? scene->FindWithTag(tags::Player) : nullptr;
    if (!player || !player->activeInHierarchy()) return;
    auto* input = engine()->system<eng::InputSystem>();
    const eng::Context& context = engine()->context();
    std::fprintf(_out, "%ld %.4f %.4f %.4f %d %.3f\n", context.time().frameCount(), eng::Time::RealSeconds(),
                 player->transform()->position().x, context.input().tilt(), input && input->steeringKeysHeld() ? 1 : 0,
                 player->transform()->position().y);
    std::fflush(_out);
  }

 private:
  std::FILE* _out;
};

}  // namespace

eng::Renderer* InstallSystems(eng::Engine& engine, const SystemOptions& options) {
  eng::AddPhysics(engine, {0, content::kGravity});
  eng::AddAnimation(engine);
  engine.AddSystem(std::make_unique<eng::EventPump>(!options.headless));
  engine.AddSystem(std::make_unique<eng::UiSystem>());
  engine.AddSystem(std::make_unique<eng::InputSystem>(!options.headless));
  eng::RendererOptions ro;
  ro.headless = options.headless;
  ro.screenshotPath = options.screenshot;
  ro.icon = std::string(paths::DefaultPlayer);
  auto renderer = std::make_unique<eng::Renderer>(ro);
  if (options.drawHeadless) renderer->SetDrawHeadless(true);
  eng::Renderer* r = renderer->ok() ? renderer.get() : nullptr;
  engine.AddSystem(std::move(renderer));
  engine.AddSystem(std::make_unique<eng::AudioSystem>(options.headless));
  engine.AddSystem(std::make_unique<EventBusUpkeep>());
  // A trace named by the environment is opened without waiting: a FIFO or a device there is
  // refused with one line, and the game plays on without that trace.
  auto trace = [](const char* variable) -> std::FILE* {
    const char* path = std::getenv(variable);
    if (!path || !*path) return nullptr;
    std::string why;
    std::FILE* out = eng::OpenRegularForWriting(path, &why);
    if (!out) eng::LogWarning("trace", std::string(variable) + ": " + why);
    return out;
  };
  if (std::FILE* out = trace("ORVANTA_FRAME_TRACE")) engine.AddSystem(std::make_unique<FrameTimeTrace>(out));
  if (std::FILE* out = trace("ORVANTA_STEER_TRACE")) engine.AddSystem(std::make_unique<SteeringTrace>(out));
  if (std::FILE* out = trace("ORVANTA_BEST_TRACE")) engine.AddSystem(std::make_unique<BestTrace>(out));
  return r;
}

}  // namespace play
