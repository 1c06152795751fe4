#pragma once
/// The sound of a scene: the music loop and one source per sound name, played by a SoundManager.
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"

namespace content {

/// Adds the "Sounds" object: a SoundManager whose named sounds cover every name the game raises,
/// each on its own source (so two different sounds are heard together and one name keeps one
/// voice), and the music on the main source.
eng::GameObject* AddSoundManager(eng::Scene& scene);

}  // namespace content
