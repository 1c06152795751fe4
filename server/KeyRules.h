#pragma once
/// Every stored key the game writes, with the values it can hold there. It serves the saved games
/// (only keys the game writes, each with a value it can write) and the check of a record's start
/// state. A key's part in a saved game (progress, the balance, or the device's own) and how two
/// values of it merge are the game's own rule for it (progression/StoredKeyRules.h), which the
/// game's store and its online client use too.
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace orv::server {

/// What a key may hold.
enum class ValueKind { Int, Float, Text, DecimalText, FlagInt, WorldName, SkinName, CounterOrOne };

struct KeyRule {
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
