#include "content/Content.h"

#include "platform/Engine.h"

namespace content {

void RegisterScenes(eng::Engine& engine) {
  // An empty scene, until the game's scenes are built.
  engine.RegisterScene("Empty", [](eng::Scene&) {});
}

std::string FirstScene() { return "Empty"; }

}  // namespace content
