#pragma once
/// The progress part of the stored settings as it travels to the online service and back: every
/// key the game's rules do not keep to the device, and the service's merged save taken into the
/// settings by the same per-key rules, so a best never falls, a flag never unsets and a purchase
/// is never lost.
///
///   SavedProgress::Values sent = SavedProgress::Read(store, rules);
///   body["settings"] = SavedProgress::Json(sent);   // ... and when the answer comes:
///   base = SavedProgress::TakeIn(store, rules, answerSettings, sent, base);
#include <functional>
#include <map>
#include <string>

#include "platform/store/StoreRules.h"

namespace eng {

class Store;

struct SavedProgress {
  using Values = std::map<std::string, StoredValue, std::less<>>;

  /// The keys of `store` that travel, with their values.
  static Values Read(const Store& store, KeyRules rules);
  /// `values` as the JSON object of a save.
  static std::string Json(const Values& values);
  /// Takes the service's merged save (`settings`, a JSON object's text) into `store`: a key
  /// unchanged since `sent` takes the service's copy (the later: it holds this device's and the
  /// others'), a key changed meanwhile keeps this device's, each by its merge rule; the balance
  /// keeps what this device earned or spent meanwhile. Keys the device keeps to itself, and values
  /// no stored value can be, are left out. Returns the balance the service holds (the base of the
  /// next save; `base` when the save holds none).
  static int TakeIn(Store& store, KeyRules rules, const std::string& settings, const Values& sent, int base);
};

}  // namespace eng
