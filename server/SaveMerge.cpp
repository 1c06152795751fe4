#include "server/SaveMerge.h"

#include <algorithm>
#include <climits>

#include "core/Contract.h"

namespace orv::server {
namespace {

StoredValue Larger(const StoredValue& a, const StoredValue& b) {
  const auto* ta = std::get_if<std::string>(&a);
  const auto* tb = std::get_if<std::string>(&b);
  if (!ta) return b;
  if (!tb) return a;
  return DecimalValue(*tb) > DecimalValue(*ta) ? b : a;
}

}  // namespace

MergeOutcome MergeSave(const Settings& current, const Settings& incoming, int crystalBase) {
  MergeOutcome out;
  out.merged = current;
  for (const auto& [key, value] : incoming) {
    const std::optional<KeyRule> rule = RuleFor(key);
    if (!rule) return {{}, "\"" + key + "\" is not a stored setting of the game"};
    if (rule->merge == MergeRule::Device) return {{}, "\"" + key + "\" belongs to the device, not to a save"};
    if (!Acceptable(*rule, value)) return {{}, "\"" + key + "\" holds a value the game cannot write there"};
    auto here = out.merged.find(key);
    if (here == out.merged.end() && rule->merge != MergeRule::Balance) {
      out.merged.emplace(key, value);
      continue;
    }
    switch (rule->merge) {
      case MergeRule::Larger: here->second = Larger(here->second, value); break;
      case MergeRule::Flag: here->second = std::max(std::get<int>(here->second), std::get<int>(value)); break;
      case MergeRule::Newer: here->second = value; break;
      case MergeRule::PortalJumps: {
        const bool reached = std::holds_alternative<int>(here->second) || std::holds_alternative<int>(value);
        here->second = reached ? StoredValue(1) : Larger(here->second, value);
        break;
      }
      case MergeRule::Balance: {
        const long long server = here == out.merged.end() ? 0 : std::get<int>(here->second);
        const long long sum = server + (static_cast<long long>(std::get<int>(value)) - crystalBase);
        out.merged[key] = static_cast<int>(std::clamp<long long>(sum, 0, INT_MAX));
        break;
      }
      case MergeRule::Device: break;
    }
  }
  return out;
}

}  // namespace orv::server
