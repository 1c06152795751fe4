#pragma once
/// The builders of the game's scenes.
#include <string_view>

#include "platform/Image.h"
#include "platform/Math.h"
#include "platform/Scene.h"

namespace content {

using eng::GameObject;

void BuildPlayground(eng::Scene& scene);

/// How a world looks beyond its pictures.
struct WorldLook {
  eng::Color sky = eng::Color::Hex(0x8fc3ea);
};
/// A world scene: the climb, named after the scene ("World1" ... "World8", "TutorialWorld").
void BuildWorld(eng::Scene& scene, const WorldLook& look);

/// A screen-filling picture behind the world (a canvas drawn before the sprites): returns the
/// "Background" object, whose child "FirstImage" shows `sprite`.
GameObject* BuildBackdrop(eng::Scene& scene, std::string_view sprite);
/// One more screen-filling picture under `background` (empty `sprite`: none yet).
eng::Image* AddBackdropImage(eng::Scene& scene, GameObject* background, const char* name, std::string_view sprite);
/// The scene's interface canvas, named "Canvas", drawn over the world.
GameObject* BuildCanvas(eng::Scene& scene);

}  // namespace content
