#include "content/Content.h"

#include "content/Scenes.h"
#include "content/SettingsPanel.h"
#include "core/Contract.h"
#include "platform/Engine.h"

namespace content {

void RegisterScenes(eng::Engine& engine) {
  engine.RegisterScene(std::string(scenes::MainMenu), BuildMainMenu);
  engine.RegisterScene(std::string(scenes::Playground), BuildPlayground);
  engine.RegisterScene(std::string(scenes::SettingsPreview), BuildSettingsPreview);
  engine.RegisterScene(std::string(scenes::World1), [](eng::Scene& s) { BuildWorld(s, WorldLook{}); });
}

std::string FirstScene() { return std::string(scenes::MainMenu); }

}  // namespace content
