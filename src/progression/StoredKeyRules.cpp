#include "progression/StoredKeyRules.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <string>

#include "core/Contract.h"
#include "progression/Achievements.h"
#include "progression/Shop.h"

namespace {

using eng::KeyRule;
using eng::KeyType;
using eng::MergeRule;

constexpr KeyRule kChoice{KeyType::Any, MergeRule::Later};
constexpr KeyRule kFlag{KeyType::Int, MergeRule::Flag};
constexpr KeyRule kCounter{KeyType::NumberText, MergeRule::Higher};

const std::map<std::string, KeyRule, std::less<>>& ExactKeys() {
  static const std::map<std::string, KeyRule, std::less<>> table = [] {
    std::map<std::string, KeyRule, std::less<>> t;
    auto add = [&t](std::string_view key, KeyRule rule) { t.insert_or_assign(std::string(key), rule); };
    add(keys::AccelerationSpeed, {KeyType::Float, MergeRule::Later});
    add(keys::Volume, {KeyType::Float, MergeRule::Later});
    add(keys::LangId, {KeyType::Int, MergeRule::Later});
    add(keys::LifeShield, {KeyType::Int, MergeRule::Later});
    // The balance rises with earnings and falls with purchases: the later one is the balance.
    add(keys::Crystal, {KeyType::Int, MergeRule::Later});
    add(keys::InitAppServices, {KeyType::Int, MergeRule::Later});
    add(keys::WorldName, kChoice);
    add(keys::NextWorldName, kChoice);
    add(keys::ResetWorldName, kChoice);
    add(keys::PlayerSkin, {KeyType::Any, MergeRule::Removable});
    add(keys::ActiveSkinShop, {KeyType::Any, MergeRule::Removable});
    add(keys::EndRadio, kFlag);
    add(keys::StartInfo, kFlag);
    add(scenes::TutorialWorld, kFlag);
    for (int n = 1; n <= scenes::WorldCount; n++) add(scenes::World(n), kFlag);
    for (const auto& [skin, cost] : Shop::kSkins) add(skin, kFlag);
    for (const Achievements::Row& row : Achievements::kTable) {
      const bool portal = row.name.ends_with(keys::PortalJumpsSuffix);
      // A portal key counts as text, then holds the integer 1 for good once the photo is reached.
      add(row.name, portal ? KeyRule{KeyType::Any, MergeRule::Reached} : kCounter);
      add(keys::Achievement(row.name), kFlag);
      add(keys::GameServiceReported(row.name), kFlag);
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
  if (key.starts_with(keys::LastScorePrefix)) return {KeyType::NumberText, MergeRule::Later};
  if (HasDigitsAfter(key, keys::TutorialCountPrefix)) return kFlag;
  // A key of the scene content (a radio message's) or of another version: kept as written.
  return kChoice;
}
