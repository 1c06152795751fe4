#pragma once
/// The progression's pieces of the scenes: the achievements with their unlock banner, the quest
/// lines, the crystal balance and the worn skin in a run; the achievement cards and the shop in
/// the menu; the game service's sign-in and reports, and the app-services start, everywhere.
#include "platform/Scene.h"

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
/// Dresses the character under `player` (its "Body" sprite) in the worn skin.
void WearSkin(eng::GameObject* player);

}  // namespace content
