#pragma once
/// The game's scenes and templates, registered with the engine by name.
#include <string>

namespace eng {
class Engine;
}

namespace content {

/// Registers every scene of the game (and the developers' scenes).
void RegisterScenes(eng::Engine& engine);
/// The scene the game starts in when none is asked for.
std::string FirstScene();

}  // namespace content
