/*
 * Builds the keys, scene names and resource paths that depend on a name or number, joining it to
 * the header's fixed prefixes and suffixes.
 */
#include "Contract.h"

namespace {
// Copies both views into a new string, so the result may outlive its arguments.
std::string Join(std::string_view a, std::string_view b) {
  std::string s;
  s.reserve(a.size() + b.size());
  s.append(a).append(b);
  return s;
}
}  // namespace

namespace keys {
RuntimeKey<std::string> BestScore(std::string_view scene) { return {Join(BestScorePrefix, scene)}; }
RuntimeKey<std::string> LastScore(std::string_view scene) { return {Join(LastScorePrefix, scene)}; }
// The world comes first here: "World1" gives "World1PortalJumps", the same text as the
// achievement's name.
RuntimeKey<int> PortalJumps(std::string_view world) { return {Join(world, PortalJumpsSuffix)}; }
std::string World(int n) { return "World" + std::to_string(n); }
RuntimeKey<int> WorldLeft(std::string_view world) { return {std::string(world)}; }
RuntimeKey<int> TutorialCount(int n) { return {Join(TutorialCountPrefix, std::to_string(n))}; }
RuntimeKey<int> Achievement(std::string_view name) { return {Join(AchievementPrefix, name)}; }
// Wraps the whole achievement key: "EnemyJumps" gives
// "GPSAchivementsAchievementEnemyJumpsCompleted".
RuntimeKey<int> GameServiceReported(std::string_view name) {
  return {Join(Join(GameServicePrefix, Achievement(name).name), GameServiceSuffix)};
}
}  // namespace keys

namespace scenes {
std::string World(int n) { return "World" + std::to_string(n); }
// Only exact names match, so "World9", "World01" and an empty name are all refused.
bool IsWorld(std::string_view name) {
  if (name == TutorialWorld) return true;
  for (int n = 1; n <= WorldCount; n++)
    if (name == World(n)) return true;
  return false;
}
}  // namespace scenes

namespace paths {
// No slash follows the scene: "World1" and 2 give "World1Backgrounds/Background2".
std::string StageBackground(std::string_view scene, int stage) {
  return Join(scene, "Backgrounds/Background" + std::to_string(stage));
}
std::string Photo(std::string_view world) { return Join(PhotosPrefix, world); }
std::string AchievementSprite(std::string_view name) { return Join(AchievementsPrefix, name); }
std::string PlayerSprite(std::string_view skin) { return Join(PlayersPrefix, skin); }
std::string SoundClip(std::string_view sound) { return Join(SoundsPrefix, sound); }
}  // namespace paths
