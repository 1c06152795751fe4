#pragma once
/// Every stored key the game writes, with the values it can hold there and its part in a saved
/// game. It serves the saved games (which keys a save carries) and the check of a record's start
/// state (only keys the game writes, each with a value it can write). How two values of a progress
/// key merge is the game's own rule for it (progression/StoredKeyRules.h), which the store uses too.
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace orv::server {

/// A key's part in a saved game.
enum class SaveRole {
  Progress,  // merged by the game's rule for the key (a best never falls, a flag only sets, ...)
  Balance,   // the crystals: the device's change since its base is applied to the server's value
  Device,    // the device's own (language, volume, a life shield held): not part of a save
};

/// What a key may hold.
enum class ValueKind { Int, Float, Text, DecimalText, FlagInt, WorldName, SkinName, CounterOrOne };

struct KeyRule {
  SaveRole role;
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
