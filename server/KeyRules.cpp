/*
 * Decides which stored keys are accepted and which values each may hold. RuleFor matches a key
 * against fixed names, then against world, skin and achievement names with their prefixes and
 * suffixes, and returns a rule; Acceptable then tests a value's type and range against that rule.
 * The names come from the game's own tables, so an entry added there is accepted here too. Nothing
 * is stored between calls.
 */
#include "server/KeyRules.h"

#include <charconv>
#include <climits>
#include <cmath>

#include "content/Scenes.h"
#include "core/Contract.h"
#include "progression/Achievements.h"
#include "progression/Shop.h"

namespace orv::server {
namespace {

// Scores and counters the game can reach; far above any real run, far below what breaks a double.
constexpr double kMaxScore = 1e13;

bool IsWorld(std::string_view name) {
  if (name == scenes::TutorialWorld) return true;
  for (int n = 1; n <= scenes::WorldCount; n++)
    if (name == scenes::World(n)) return true;
  return false;
}

bool IsSkin(std::string_view name) {
  for (const auto& [skin, cost] : Shop::kSkins)
    if (name == skin) return true;
  return false;
}

bool IsAchievement(std::string_view name) {
  for (const auto& row : Achievements::kTable)
    if (name == row.name) return true;
  return false;
}

// The key must be longer than the prefix, so the rest is not empty; a bare prefix gives nothing.
// Before does the same at the other end. Both return views into the key, valid only as long as its
// text is.
std::optional<std::string_view> After(std::string_view key, std::string_view prefix) {
  if (key.size() <= prefix.size() || key.substr(0, prefix.size()) != prefix) return std::nullopt;
  return key.substr(prefix.size());
}

std::optional<std::string_view> Before(std::string_view key, std::string_view suffix) {
  if (key.size() <= suffix.size() || key.substr(key.size() - suffix.size()) != suffix) return std::nullopt;
  return key.substr(0, key.size() - suffix.size());
}

constexpr KeyRule kFlag{ValueKind::FlagInt};
constexpr KeyRule kCounter{ValueKind::DecimalText, 0, kMaxScore};

}  // namespace

double DecimalValue(std::string_view text) {
  double v = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  // The whole text must be a number: "12x" gives 0 rather than 12, and so do "inf" and "nan".
  if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(v)) return 0;
  return v;
}

// Exact names are tried first, then names from the tables, then composed keys. The first match
// wins, so a new rule must go ahead of any broader one that would also match its key.
std::optional<KeyRule> RuleFor(std::string_view key) {
  using namespace keys;
  if (key == AccelerationSpeed.name) return KeyRule{ValueKind::Float, 0.05, 1};
  if (key == Volume.name) return KeyRule{ValueKind::Float, 0, 1};
  if (key == LangId.name) return KeyRule{ValueKind::Int, 0, 10};
  if (key == keys::LifeShield.name || key == InitAppServices.name) return KeyRule{ValueKind::FlagInt};
  if (key == keys::Crystal.name) return KeyRule{ValueKind::Int, 0, INT_MAX};
  if (key == WorldName.name || key == NextWorldName.name || key == ResetWorldName.name)
    return KeyRule{ValueKind::WorldName};
  if (key == PlayerSkin.name || key == ActiveSkinShop.name) return KeyRule{ValueKind::SkinName};
  if (key == EndRadio.name || key == StartInfo.name) return kFlag;
  if (IsWorld(key) || IsSkin(key)) return kFlag;
  if (auto world = After(key, BestScorePrefix); world && IsWorld(*world)) return kCounter;
  if (auto world = After(key, LastScorePrefix); world && IsWorld(*world))
    return KeyRule{ValueKind::DecimalText, 0, kMaxScore};
  if (auto world = Before(key, PortalJumpsSuffix); world && IsWorld(*world))
    return KeyRule{ValueKind::CounterOrOne, 0, kMaxScore};
  if (IsAchievement(key)) return kCounter;
  if (auto name = After(key, AchievementPrefix); name && IsAchievement(*name)) return kFlag;
  // Peels the key from outside in: service prefix, service suffix, achievement prefix, and what
  // remains must be a known achievement.
  if (auto rest = After(key, GameServicePrefix))
    if (auto inner = Before(*rest, GameServiceSuffix))
      if (auto name = After(*inner, AchievementPrefix); name && IsAchievement(*name)) return kFlag;
  if (auto n = After(key, TutorialCountPrefix)) {
    int hint = -1;
    auto [end, ec] = std::from_chars(n->data(), n->data() + n->size(), hint);
    // Comparing with to_string admits one spelling per number: "7" passes, while "07" parses to 7
    // but differs from it and is refused.
    if (ec == std::errc() && end == n->data() + n->size() && hint >= 0 && hint < 100 && std::to_string(hint) == *n)
      return kFlag;
  }
  return std::nullopt;
}

// The stored type must fit the rule as well as the number: get_if gives null for another type, so
// an int under a Float rule is refused whatever its value.
bool Acceptable(const KeyRule& rule, const StoredValue& value) {
  const int* i = std::get_if<int>(&value);
  const float* f = std::get_if<float>(&value);
  const std::string* t = std::get_if<std::string>(&value);
  auto decimal = [&](const std::string& text) {
    // Empty text is accepted because DecimalValue reads it as 0.
    if (text.empty()) return true;
    double v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    return ec == std::errc() && end == text.data() + text.size() && std::isfinite(v) && v >= rule.min &&
           v <= rule.max;
  };
  switch (rule.value) {
    case ValueKind::Int: return i && *i >= rule.min && *i <= rule.max;
    case ValueKind::Float: return f && std::isfinite(*f) && *f >= rule.min && *f <= rule.max;
    case ValueKind::FlagInt: return i && (*i == 0 || *i == 1);
    case ValueKind::Text: return t != nullptr;
    case ValueKind::DecimalText: return t && decimal(*t);
    case ValueKind::WorldName: return t && (t->empty() || IsWorld(*t));
    case ValueKind::SkinName: return t && (t->empty() || IsSkin(*t));
    // Takes either the integer 1 or a decimal text within the rule's range; any other integer is
    // refused, 0 included.
    case ValueKind::CounterOrOne: return (i && *i == 1) || (t && decimal(*t));
  }
  return false;
}

}  // namespace orv::server
