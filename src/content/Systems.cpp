/*
 * Registers the engine's systems in one fixed order, from physics to the event bus upkeep, and
 * returns the renderer if it came up; `headless` reaches the event pump, input, renderer and
 * audio.
 */
#include "content/Systems.h"

#include <memory>

#include "content/Templates.h"
#include "core/Contract.h"
#include "core/EventManager.h"
#include "platform/Animator.h"
#include "platform/Audio.h"
#include "platform/Engine.h"
#include "platform/EventPump.h"
#include "platform/InputSystem.h"
#include "platform/Physics.h"
#include "platform/Renderer.h"
#include "platform/UiSystem.h"

namespace content {
namespace {

/// Frees the event bus's replaced handler lists once the frame's raises are over.
class EventBusUpkeep final : public eng::EngineSystem {
 public:
  void EndFrame() override { EventManager::CollectGarbage(); }
};

}  // namespace

eng::Renderer* InstallSystems(eng::Engine& engine, const SystemOptions& options) {
  eng::AddPhysics(engine, {0, kGravity});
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
  // The plain pointer is taken before the move below, which leaves `renderer` null. The engine
  // owns the object from then on, so the caller only borrows it. A renderer that is not ok still
  // joins the engine, but the caller gets null.
  eng::Renderer* r = renderer->ok() ? renderer.get() : nullptr;
  engine.AddSystem(std::move(renderer));
  engine.AddSystem(std::make_unique<eng::AudioSystem>(options.headless));
  engine.AddSystem(std::make_unique<EventBusUpkeep>());
  return r;
}

}  // namespace content
