#pragma once
/// The engine systems the game runs on, set up once at start (its outside services are the table
/// src/app builds, see platform/Services.h).
#include <string>

namespace eng {
class Engine;
class Renderer;
}  // namespace eng

namespace play {

struct SystemOptions {
  bool headless = true;
  std::string screenshot;
  bool drawHeadless = false;
};

/// Physics (with the game's gravity), animation, the event pump, UI, input, drawing and sound,
/// and the end-of-frame upkeep of the event bus. Returns the renderer (null when the window could
/// not be made).
eng::Renderer* InstallSystems(eng::Engine& engine, const SystemOptions& options);

}  // namespace play
