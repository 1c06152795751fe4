/*
 * Merges a device's settings into the server's copy, one key at a time. Each key must pass the
 * rule checks first; then balances are added up by difference, and other keys go through the
 * game's merge rule, with ToStore and FromStore converting the values on the way. Keys the device
 * did not send keep the server's value.
 */
#include "server/SaveMerge.h"

#include <algorithm>
#include <climits>

#include "platform/store/StoreRules.h"
#include "progression/StoredKeyRules.h"

namespace orv::server {
namespace {

eng::StoredValue ToStore(const StoredValue& v) {
  return std::visit([](const auto& x) { return eng::StoredValue(x); }, v);
}

StoredValue FromStore(const eng::StoredValue& v, const StoredValue& otherwise) {
  if (const int* i = std::get_if<int>(&v)) return *i;
  if (const float* f = std::get_if<float>(&v)) return *f;
  if (const std::string* t = std::get_if<std::string>(&v)) return *t;
  return otherwise;
}

}  // namespace

MergeOutcome MergeSave(const Settings& current, const Settings& incoming, int crystalBase) {
  MergeOutcome out;
  out.merged = current;
  for (const auto& [key, value] : incoming) {
    const std::optional<KeyRule> rule = RuleFor(key);
    // Any refusal returns an empty merge, so a save is never taken in part.
    if (!rule) return {{}, "\"" + key + "\" is not a stored setting of the game"};
    const eng::KeyRule game = StoredKeyRule(key);
    if (game.save == eng::SaveRole::Device) return {{}, "\"" + key + "\" belongs to the device, not to a save"};
    if (!Acceptable(*rule, value)) return {{}, "\"" + key + "\" holds a value the game cannot write there"};
    auto here = out.merged.find(key);
    if (game.save == eng::SaveRole::Balance) {
      const long long server = here == out.merged.end() ? 0 : std::get<int>(here->second);
      // Only the change since the last sync is added: with 120 on the server, a base of 100 and
      // 130 sent, the result is 150. The sum is in long long so that it cannot overflow before the
      // clamp.
      const long long sum = server + (static_cast<long long>(std::get<int>(value)) - crystalBase);
      out.merged[key] = static_cast<int>(std::clamp<long long>(sum, 0, INT_MAX));
      continue;
    }
    if (here == out.merged.end()) {
      out.merged.emplace(key, value);
      continue;
    }
    // The server's copy is the earlier one, the device's the later: the game's rule picks.
    here->second = FromStore(eng::MergeValues(game.merge, ToStore(here->second), ToStore(value)),
                             here->second);
  }
  return out;
}

}  // namespace orv::server
