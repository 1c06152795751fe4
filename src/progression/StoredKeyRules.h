#pragma once
/// The rule of every stored key: the type its value is kept in, and which of two copies of it
/// stays when two copies of the settings meet. Each rule is the one the game itself keeps when it
/// writes the key: best scores and counters only grow, flags are only ever set, a balance, a
/// choice or a name is what was written last, and only the worn skin is ever deleted. The store
/// uses it at start (numbers in another form, changes an earlier session could not save); a merge
/// of two saved games must use the same.
#include <string_view>

#include "platform/store/StoreRules.h"

eng::KeyRule StoredKeyRule(std::string_view key);
