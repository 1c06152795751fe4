#pragma once
/// The templates of a run: the character, one platform per kind, enemies, pick-ups and effects.
/// Each is built once per scene as an inactive template and copied by the game.
#include <vector>

#include "platform/core/Scene.h"

namespace content {

/// World tuning: gravity and the view. The view is 10 units high at 9:16; with gravity 18 the
/// default jump force 10 rises 2.8 units, clearly over the largest generated gap (2.1), in about
/// half a second, and falls as quickly.
inline constexpr float kGravity = -18.0f;
inline constexpr float kViewHalfHeight = 5.0f;
/// Where the character's drawn shoes end, below its centre (their soles at 88.8 of the picture's
/// 90 px), and where a platform's drawn slab begins, above its centre (the grass cap at 4 of its
/// 28 px; only the tufts stand above it). A landing puts the one on the other.
inline constexpr float kCharacterFeet = -0.438f;
inline constexpr float kPlatformSurface = 0.10f;
/// The centre of the character's foot collider (0.06 high) below its centre.
inline constexpr float kFootCentre = -0.358f;

struct RunTemplates {
  eng::GameObject* standard = nullptr;
  eng::GameObject* broken = nullptr;
  std::vector<eng::GameObject*> slime;
  eng::GameObject* moved = nullptr;
  eng::GameObject* tapering = nullptr;
  eng::GameObject* glass = nullptr;
  eng::GameObject* slow = nullptr;
  eng::GameObject* transparent = nullptr;
  eng::GameObject* help = nullptr;
  std::vector<eng::GameObject*> enemies;
  eng::GameObject* jetPack = nullptr;
  eng::GameObject* jetPackMini = nullptr;
  eng::GameObject* jumpBoots = nullptr;
  eng::GameObject* shield = nullptr;
  eng::GameObject* lifeShield = nullptr;
  eng::GameObject* crystal = nullptr;
  eng::GameObject* dust = nullptr;
  eng::GameObject* bullet = nullptr;
};

/// Builds every run template into `scene` (inactive, under the scene's templates).
RunTemplates BuildRunTemplates(eng::Scene& scene);

struct CharacterOptions {
  bool mainMenu = false;
  bool tutorial = false;
};

/// The character at `position`, with its foot, effect visuals and bullet spawner.
eng::GameObject* BuildCharacter(eng::Scene& scene, const RunTemplates& templates, eng::Vector3 position,
                                CharacterOptions options = {});

/// A copy of `platformTemplate` placed at `position` (content placing platforms by hand).
eng::GameObject* PlaceCopy(eng::Scene& scene, eng::GameObject* platformTemplate, eng::Vector3 position);

/// The main camera at height `y`, looking at x = 0, with the kill, clean-up and bullet zones
/// following it as children.
eng::GameObject* BuildCamera(eng::Scene& scene, float y, bool withZones);

/// The two side points that wrap `target` from one screen edge to the other.
void BuildSidePoints(eng::Scene& scene, eng::GameObject* target);

}  // namespace content
