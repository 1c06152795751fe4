#pragma once
/// Every stored key the game writes, with what kind of value it holds and how two copies of it are
/// merged. One table serves the saved games (merged per key, never "last writer wins") and the
/// check of a record's start state (only keys the game writes, each with a value it can write).
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace orv::server {

/// How two values of one key come together.
enum class MergeRule {
  Larger,       // decimal text: a best or a counter never falls
  Flag,         // integer 0 or 1: once set, set
  Balance,      // integer: the device's change since its base is applied to the server's value
  Newer,        // the newer save's value (last score, the world to continue, the skin worn)
  PortalJumps,  // counter text until the photo scene is reached, then the integer 1, which wins
  Device,       // the device's own (language, volume, a life shield held): not part of a save
};

/// What a key may hold.
enum class ValueKind { Int, Float, Text, DecimalText, FlagInt, WorldName, SkinName, CounterOrOne };

struct KeyRule {
  MergeRule merge;
  ValueKind value;
  double min = 0, max = 0;  // for numbers (Int, Float, DecimalText)
};

using StoredValue = std::variant<int, float, std::string>;

/// The rule for `key`; nothing for a key the game never writes.
std::optional<KeyRule> RuleFor(std::string_view key);
/// `value` is one the game can write under a key of `rule`.
bool Acceptable(const KeyRule& rule, const StoredValue& value);
/// The number a decimal text holds (empty or not a number: 0, as the game reads it).
double DecimalValue(std::string_view text);

}  // namespace orv::server
