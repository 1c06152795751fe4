#pragma once
/// A player's saved game: the progress part of the stored settings, merged key by key by the rules
/// of KeyRules (a best never falls, counters only grow, flags only set, crystals add up).
#include <map>
#include <optional>
#include <string>

#include "server/KeyRules.h"

namespace orv::server {

using Settings = std::map<std::string, StoredValue, std::less<>>;

struct MergeOutcome {
  Settings merged;
  std::string error;  // why the incoming save was refused (then `merged` is empty)
};

/// Merges the save a device sent (`incoming`, with the crystal balance it last received from the
/// server, `crystalBase`) into the server's copy (`current`).
MergeOutcome MergeSave(const Settings& current, const Settings& incoming, int crystalBase);

}  // namespace orv::server
