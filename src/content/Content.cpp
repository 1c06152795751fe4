/*
 * Gives the engine a builder function for each scene name. A scene with a builder of its own
 * passes it directly; the previews and the worlds share one builder per group, bound to their kind
 * or theme by a lambda. FirstScene must return a name registered here.
 */
#include "content/Content.h"

#include "content/Progression.h"
#include "content/Scenes.h"
#include "content/SettingsPanel.h"
#include "core/Contract.h"
#include "platform/core/Engine.h"

namespace content {

void RegisterScenes(eng::Engine& engine) {
  engine.RegisterScene(std::string(scenes::MainMenu), BuildMainMenu);
  engine.RegisterScene(std::string(scenes::Playground), BuildPlayground);
  engine.RegisterScene(std::string(scenes::SettingsPreview), BuildSettingsPreview);
  const std::pair<std::string_view, PreviewKind> previews[] = {{scenes::AchievementsPreview, PreviewKind::Achievements},
                                                               {scenes::ShopPreview, PreviewKind::Shop},
                                                               {scenes::GameServicePreview, PreviewKind::GameService},
                                                               {scenes::SharePreview, PreviewKind::Share}};
  // `kind` is captured by a copy of its own: clang 14 (the web build's) cannot capture a structured binding.
  for (const auto& [name, kind] : previews)
    engine.RegisterScene(std::string(name), [kind = kind](eng::Scene& s) { BuildProgressionPreview(s, kind); });
  // The lambda holds a reference to `w` and may run long after this loop, so the themes Worlds()
  // yields must outlive the registration; a list built anew on each call would leave it dangling.
  for (const WorldTheme& w : Worlds())
    engine.RegisterScene(std::string(w.scene), [&w](eng::Scene& s) { BuildWorld(s, w); });
  engine.RegisterScene(std::string(scenes::PhotoWorld), BuildPhotoWorld);
  engine.RegisterScene(std::string(scenes::EndOfRunPreview), BuildEndOfRunPreview);
}

std::string FirstScene() { return std::string(scenes::MainMenu); }

}  // namespace content
