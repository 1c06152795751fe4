#pragma once
/// Reports unlocked achievements to the online game service once the player has signed in: each
/// achievement whose unlock flag is 1 and that has not been reported yet is reported as complete,
/// and its report flag ("GPSAchivements" + "Achievement" + name + "Completed") is stored at once,
/// whatever the service answers, so no achievement is reported twice. Each scene holding one also
/// reports before its first frame when the player is signed in already.
#include <array>
#include <string>

#include "platform/core/Behaviour.h"
#include "platform/store/StoredKey.h"

class GameServiceAchievements final : public eng::Behaviour {
  ENG_COMPONENT(GameServiceAchievements)
 public:
  /// The game service's identifiers of the achievements, in the order of the achievement table.
  /// Configuration of the game's account with the service (the build's ORVANTA_GAME_SERVICE_IDS
  /// prefix); the local service takes any.
  static std::string ServiceId(int index);
  /// What every identifier starts with (the rest is the achievement's name).
  static std::string ServiceIdPrefix();

  GameServiceAchievements();
  void Fields(eng::FieldVisitor& v) override { v(*this, checkAcivOp); }
  void OnEnable() override;
  void OnDestroy() override;
  /// A scene entered while signed in already (no sign-in event comes) reports what was unlocked
  /// since, such as the portal achievement the interlude has just counted.
  void Start() override;

  /// Reports what is unlocked and not reported yet; the sign-in event's handler, and a control's.
  void CheckAciv();
  static constexpr eng::Operation<&GameServiceAchievements::CheckAciv> checkAcivOp{"CheckAciv"};

 private:
  struct Entry {
    eng::RuntimeKey<int> unlocked;  // "Achievement" + name
    eng::RuntimeKey<int> reported;  // "GPSAchivements" + "Achievement" + name + "Completed"
    std::string serviceId;
  };
  // Index i: row i of the achievement table.
  std::array<Entry, 23> _achivDict;
};
