#pragma once
/// The settings panel, as a template the main menu opens: tilt sensitivity and volume sliders, one
/// button per language of the localization table, and links to the game's site.
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"

namespace content {

/// Builds the "SettingsPanel" template: a screen-filling group (made a child of the canvas when
/// opened) with a shade, the card, and a "CloseButton" child; its Animator's "ShowMenu" brings the
/// card up into view and "HideMenu" takes it down and out (and deactivates it).
eng::GameObject* BuildSettingsPanel(eng::Scene& scene);

/// "SettingsPreview", a developers' scene: the panel open over a world's backdrop, with the scene's
/// sounds, to look at (and listen to) without going through the menu.
void BuildSettingsPreview(eng::Scene& scene);

}  // namespace content
