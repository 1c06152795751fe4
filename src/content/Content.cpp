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
  for (const WorldTheme& w : Worlds())
    engine.RegisterScene(std::string(w.scene), [&w](eng::Scene& s) { BuildWorld(s, w); });
  engine.RegisterScene(std::string(scenes::PhotoWorld), BuildPhotoWorld);
}

std::string FirstScene() { return std::string(scenes::MainMenu); }

}  // namespace content
