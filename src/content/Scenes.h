#pragma once
/// The builders of the game's scenes.
#include <string_view>

#include "platform/Button.h"
#include "platform/Image.h"
#include "platform/Math.h"
#include "platform/Scene.h"
#include "platform/Text.h"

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

/// The main menu: the figure bouncing on its platforms, the logo, the play button and the buttons
/// that open the menu's panels.
void BuildMainMenu(eng::Scene& scene);

// ---- Interface pieces shared by the scenes' panels ---------------------------------------------

/// A label of `size` pixels under `parent` that lets presses through.
eng::Text* Label(eng::Scene& scene, GameObject* parent, const char* name, eng::Vector2 size, int fontSize,
                 eng::TextAnchor align);
/// A centred label showing the text id `key` in the current language.
eng::Text* LocalizedLabel(eng::Scene& scene, GameObject* parent, const char* name, const char* key, eng::Vector2 size,
                          int fontSize);
/// A picture of `size` pixels under `parent` that lets presses through.
eng::Image* Picture(eng::Scene& scene, GameObject* parent, const char* name, std::string_view sprite, eng::Vector2 size);
/// A round button: the face `face` (one of Ui/ButtonRound*) `diameter` pixels wide with `icon` on it.
eng::Button* RoundButton(eng::Scene& scene, GameObject* parent, const char* name, std::string_view face,
                         std::string_view icon, float diameter);

}  // namespace content
