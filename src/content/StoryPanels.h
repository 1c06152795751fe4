#pragma once
/// The menu's panels of what the journey has left behind: the photo album, the story pages and the
/// best-score cards. Each is a template the menu opens through its own OpenManu: a screen-filling
/// group with a shade, the sliding part ("Slide") and a "CloseButton" child, whose Animator's
/// "ShowMenu" brings it up into view and "HideMenu" takes it down and switches it off.
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"

namespace content {

/// "AlbumPanel": the album of eleven pages, its cover first, with the page buttons under it.
eng::GameObject* BuildAlbumPanel(eng::Scene& scene);
/// "HistoryPanel": the eight story pages of the travel diary, one per numbered world.
eng::GameObject* BuildHistoryPanel(eng::Scene& scene);
/// "BestScorePanel": a card per world, three to a page, with the world's best score and photo.
eng::GameObject* BuildBestScorePanel(eng::Scene& scene);

/// The text id of a world's name: "ID_WORLD_TUTORIAL", "ID_WORLD_1" ... "ID_WORLD_8" (0 is the
/// tutorial world).
std::string WorldNameId(int world);
/// The scene name of world `world` (0 is "TutorialWorld").
std::string WorldScene(int world);

}  // namespace content
