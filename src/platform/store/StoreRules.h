#pragma once
/// What the stored settings may know of a key's meaning: the type its value is kept in, and which
/// of two values stays where two copies of the settings meet (the changes an earlier session could
/// not save and this session's; later, two saved games). The game gives the table (its keys are
/// its own); the engine knows only the kinds of rule.
#include <string>
#include <string_view>
#include <variant>

namespace eng {

/// A stored value; empty for "no value" (absent, or deleted).
using StoredValue = std::variant<std::monostate, int, float, std::string>;

/// The type a key's value has by contract.
enum class KeyType {
  Any,         // whatever was written (strings, keys that change type on purpose)
  Int,         // a 32-bit integer
  Float,       // a 32-bit float
  NumberText,  // the decimal text of a number (scores, counters)
};

/// Which value stays when an earlier and a later copy of a key meet.
enum class MergeRule {
  Later,      // the later value (a balance, a choice); a deletion never wins
  Removable,  // the later value, or its deletion
  Higher,     // the higher number (a best score, a counter: they only grow)
  Flag,       // set (1) stays set
  Reached,    // an integer over text (a counter that ends as a flag); the higher of one type
};

/// A key's part in the copy of the settings that travels between the player's devices.
enum class SaveRole {
  Device,    // the device's own (a language, a volume): it never leaves the device
  Progress,  // travels, and two copies meet by the key's merge rule
  Balance,   // travels as a balance: a device's change since the copy it last received is added
};

struct KeyRule {
  KeyType type = KeyType::Any;
  MergeRule merge = MergeRule::Removable;
  SaveRole save = SaveRole::Device;
};

/// The rule of a key; keys the table does not know get the default rule.
using KeyRules = KeyRule (*)(std::string_view key);

/// The value that stays when `earlier` and `later` meet under `rule`.
StoredValue MergeValues(MergeRule rule, const StoredValue& earlier, const StoredValue& later);

/// The number a value stands for: an integer, a float, or number text (nothing for other text and
/// for no value).
bool ValueAsNumber(const StoredValue& value, double& out);

}  // namespace eng
