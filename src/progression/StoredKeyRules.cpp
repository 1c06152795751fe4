#include "progression/StoredKeyRules.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <string>
#include <type_traits>

#include "core/Contract.h"
#include "progression/Achievements.h"
#include "progression/Shop.h"

namespace {

using eng::KeyRule;
using eng::KeyType;
using eng::MergeRule;

using eng::SaveRole;

constexpr KeyRule kChoice{KeyType::Any, MergeRule::Later};
constexpr KeyRule kFlag{KeyType::Int, MergeRule::Flag, SaveRole::Progress};
constexpr KeyRule kCounter{KeyType::NumberText, MergeRule::Higher, SaveRole::Progress};

/// The type a key of values `T` is kept in: a text key keeps whatever text it holds.
template <class T>
constexpr KeyType TypeOf() {
  if constexpr (std::is_same_v<T, int>) return KeyType::Int;
  else if constexpr (std::is_same_v<T, float>) return KeyType::Float;
  else return KeyType::Any;
}

const std::map<std::string, KeyRule, std::less<>>& ExactKeys() {
  static const std::map<std::string, KeyRule, std::less<>> table = [] {
    std::map<std::string, KeyRule, std::less<>> t;
    auto add = [&t](std::string_view key, KeyRule rule) { t.insert_or_assign(std::string(key), rule); };
    // A typed key's rule keeps it in the key's own type, so the table cannot disagree with the code.
    // Progress travels to the player's other devices; what belongs to this device says so.
    auto addKey = [&add]<class K>(const K& key, MergeRule merge, SaveRole save = SaveRole::Progress) {
      add(key.name, {TypeOf<typename K::Value>(), merge, save});
    };
    addKey(keys::AccelerationSpeed, MergeRule::Later, SaveRole::Device);
    addKey(keys::Volume, MergeRule::Later, SaveRole::Device);
    addKey(keys::LangId, MergeRule::Later, SaveRole::Device);
    // A life shield is held for the next run on this device.
    addKey(keys::LifeShield, MergeRule::Later, SaveRole::Device);
    // The balance rises with earnings and falls with purchases: the later one is the balance here,
    // and between devices each one's change is added.
    addKey(keys::Crystal, MergeRule::Later, SaveRole::Balance);
    addKey(keys::InitAppServices, MergeRule::Later, SaveRole::Device);
    addKey(keys::WorldName, MergeRule::Later);
    addKey(keys::NextWorldName, MergeRule::Later);
    addKey(keys::ResetWorldName, MergeRule::Later);
    addKey(keys::PlayerSkin, MergeRule::Removable);
    addKey(keys::ActiveSkinShop, MergeRule::Removable);
    addKey(keys::EndRadio, MergeRule::Flag);
    addKey(keys::StartInfo, MergeRule::Flag);
    addKey(keys::WorldLeft(scenes::TutorialWorld), MergeRule::Flag);
    for (int n = 1; n <= scenes::WorldCount; n++) addKey(keys::WorldLeft(scenes::World(n)), MergeRule::Flag);
    for (const auto& [skin, cost] : Shop::kSkins) add(skin, kFlag);
    for (const Achievements::Row& row : Achievements::kTable) {
      const bool portal = row.name.ends_with(keys::PortalJumpsSuffix);
      // A portal key counts as text, then holds the integer 1 for good once the photo is reached.
      add(row.name, portal ? KeyRule{KeyType::Any, MergeRule::Reached, SaveRole::Progress} : kCounter);
      addKey(keys::Achievement(row.name), MergeRule::Flag);
      addKey(keys::GameServiceReported(row.name), MergeRule::Flag);
    }
    return t;
  }();
  return table;
}

bool HasDigitsAfter(std::string_view key, std::string_view prefix) {
  if (!key.starts_with(prefix) || key.size() == prefix.size()) return false;
  const std::string_view rest = key.substr(prefix.size());
  return std::all_of(rest.begin(), rest.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
}

}  // namespace

eng::KeyRule StoredKeyRule(std::string_view key) {
  const auto& exact = ExactKeys();
  if (auto it = exact.find(key); it != exact.end()) return it->second;
  if (key.starts_with(keys::BestScorePrefix)) return kCounter;
  if (key.starts_with(keys::LastScorePrefix)) return {KeyType::NumberText, MergeRule::Later, SaveRole::Progress};
  if (HasDigitsAfter(key, keys::TutorialCountPrefix)) return kFlag;
  // A key of the scene content (a radio message's) or of another version: kept as written, on
  // this device only.
  return kChoice;
}
