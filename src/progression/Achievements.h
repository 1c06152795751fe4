#pragma once
/// Counts the twenty-three achievements. Every amount raised with the achievement event goes into
/// the achievement's stored counter (decimal text under the achievement's name); the first time a
/// counter reaches its goal the unlock banner (a copy of `_unlockPrefab`, put on the scene's
/// "Canvas", its child "AchievementImage" showing "Achievements/" + name) comes up and the unlock
/// flag "Achievement" + name is stored as 1, for good. Names that are not in the table are ignored.
///
/// Every scene whose play raises the event holds one (the worlds and the interlude): without it
/// the amounts are lost.
#include <array>
#include <string>
#include <string_view>

#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/store/StoredKey.h"

class Achievements final : public eng::Behaviour {
  ENG_COMPONENT(Achievements)
 public:
  /// One row of the table: the achievement's name and the counter's goal.
  struct Row {
    std::string_view name;
    double goal;
  };
  /// The table, in its order: the names are the stored counters' keys and the pictures' names.
  static const std::array<Row, 23> kTable;

  Achievements();
  void Fields(eng::FieldVisitor& v) override { v(*this, unlockPrefabField); }
  void OnEnable() override;
  void OnDestroy() override;

  /// The achievement event's handler: adds `score` to the counter of `achievement`.
  void CheckAchievement(std::string_view achievement, double score);
  /// Shows the unlock banner of the achievement `name`.
  void SpawnUnlockObject(std::string_view name);

 private:
  struct Entry {
    std::string_view name;
    double goal;
    eng::RuntimeKey<int> unlockKey;  // "Achievement" + name, made once so that counting allocates nothing
  };

  eng::Ref<eng::GameObject> _unlockPrefab;
  // The goals, by name, in table order (built at construction).
  std::array<Entry, 23> _achievements;

 public:
  // Scene data, named once; content sets it with eng::Set.
  static constexpr eng::Field unlockPrefabField{"_unlockPrefab", &Achievements::_unlockPrefab};
};
