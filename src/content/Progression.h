#pragma once
/// The progression's pieces of the scenes: the achievements with their unlock banner, the quest
/// lines, the crystal balance and the worn skin in a run; the achievement cards and the shop in
/// the menu; the game service's sign-in and reports, and the app-services start, everywhere.
#include <cstddef>

#include "platform/core/Scene.h"
#include "platform/render/Button.h"

namespace content {

/// A world scene's share: call it once the scene's canvas ("Canvas") and character are built.
void AddRunProgression(eng::Scene& scene);
/// The interlude's share: the achievements (its portal counter) with their banner.
void AddInterludeProgression(eng::Scene& scene);
/// Every scene's services: the game service's sign-in and reports, the app-services start.
void AddServices(eng::Scene& scene);
/// The menu's achievements panel: one card per achievement (a template for OpenManu).
eng::GameObject* BuildAchievementsPanel(eng::Scene& scene);
/// The menu's shop panel: the balance and the five skins (a template for OpenManu).
eng::GameObject* BuildShopPanel(eng::Scene& scene);
/// The text id of the description of achievement `index` (the achievement table's row index + 1).
const char* AchievementDescriptionId(size_t index);
/// A round share button under `parent`: shares the current scene's last score with a picture, or
/// (`lastWorldPlayed`, the menu's) the last score of the world played last, shown only once there is one.
eng::Button* AddShareButton(eng::Scene& scene, eng::GameObject* parent, float diameter, bool lastWorldPlayed = false);
/// Dresses the character under `player` (its "Body" sprite) in the worn skin; every character the
/// scenes build wears it (BuildCharacter).
void WearSkin(eng::GameObject* player);

/// Developers' scenes to look at the progression's screens: a panel open over a world's backdrop,
/// the game service's screen opened a second in, or the share notice after a press.
enum class PreviewKind { Achievements, Shop, GameService, Share };
void BuildProgressionPreview(eng::Scene& scene, PreviewKind kind);

}  // namespace content
