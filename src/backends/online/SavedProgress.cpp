/*
 * Carries settings between the store and a server save, in both directions. Read snapshots the
 * store and drops the device-only keys, Json turns that snapshot into text, and TakeIn later
 * merges the answer back. The caller must keep the exact Values it sent, because TakeIn compares
 * them with the store to tell what changed on this device in between.
 */
#include "backends/online/SavedProgress.h"

#include <algorithm>
#include <climits>
#include <nlohmann/json.hpp>
#include <optional>
#include <type_traits>

#include "platform/store/Store.h"

namespace eng {
namespace {

using nlohmann::json;

SavedProgress::Values Snapshot(const Store& store) {
  SavedProgress::Values out;
  store.ForEach([&out](std::string_view key, const int* i, const float* f, const std::string* t) {
    if (i) out.emplace(std::string(key), *i);
    else if (f) out.emplace(std::string(key), *f);
    else if (t) out.emplace(std::string(key), *t);
  });
  return out;
}

/// A value of the service's save; nothing for what no stored value can be.
std::optional<StoredValue> FromJson(const json& v) {
  if (v.is_number_integer()) {
    const long long n = v.get<long long>();
    // 3000000000 is above INT_MAX and gives nothing, so TakeIn skips the key and the stored value
    // stays.
    if (n < INT_MIN || n > INT_MAX) return std::nullopt;
    return StoredValue(static_cast<int>(n));
  }
  if (v.is_number_float()) return StoredValue(static_cast<float>(v.get<double>()));
  if (v.is_string()) return StoredValue(v.get<std::string>());
  return std::nullopt;
}

void Put(Store& store, const std::string& key, const StoredValue& v) {
  if (const int* i = std::get_if<int>(&v)) store.SetInt(key, *i);
  else if (const float* f = std::get_if<float>(&v)) store.SetFloat(key, *f);
  else if (const std::string* t = std::get_if<std::string>(&v)) store.SetString(key, *t);
}

StoredValue ValueIn(const SavedProgress::Values& in, const std::string& key) {
  auto it = in.find(key);
  return it == in.end() ? StoredValue() : it->second;
}

}  // namespace

SavedProgress::Values SavedProgress::Read(const Store& store, KeyRules rules) {
  Values out = Snapshot(store);
  std::erase_if(out, [rules](const auto& kv) { return rules(kv.first).save == SaveRole::Device; });
  return out;
}

std::string SavedProgress::Json(const Values& values) {
  json settings = json::object();
  for (const auto& [key, value] : values)
    std::visit(
        [&, &key = key](const auto& v) {
          // A monostate has no JSON form, so an empty value leaves its key out.
          if constexpr (!std::is_same_v<std::decay_t<decltype(v)>, std::monostate>) settings[key] = v;
        },
        value);
  return settings.dump();
}

int SavedProgress::TakeIn(Store& store, KeyRules rules, const std::string& settingsText, const Values& sent, int base) {
  // With exceptions off, malformed text parses to a discarded value, which is no object: the store
  // stays untouched and the old base stands.
  const json settings = json::parse(settingsText, nullptr, false);
  if (!settings.is_object()) return base;
  const Values now = Snapshot(store);
  for (auto it = settings.begin(); it != settings.end(); ++it) {
    const std::string& key = it.key();
    const KeyRule rule = rules(key);
    const std::optional<StoredValue> server = FromJson(it.value());
    if (rule.save == SaveRole::Device || !server) continue;
    const StoredValue local = ValueIn(now, key);
    const StoredValue before = ValueIn(sent, key);
    if (rule.save == SaveRole::Balance) {
      const int* m = std::get_if<int>(&*server);
      if (!m) continue;
      // What this device earned or spent while the save was on its way still counts.
      const int* l = std::get_if<int>(&local);
      const int* s = std::get_if<int>(&before);
      // Sent 100, now 130, server 150: the change is +30, so 180 is stored while 150 becomes the
      // base. The sum is a long long, so it cannot overflow before the clamp; sent 100, now 20,
      // server 50 gives -30 and stores 0.
      const long long change = (l ? *l : 0) - static_cast<long long>(s ? *s : 0);
      store.SetInt(key, static_cast<int>(std::clamp<long long>(*m + change, 0, INT_MAX)));
      base = *m;
      continue;
    }
    // The later value goes second. A key absent from both the store and `sent` compares equal as
    // two empty values, so it counts as unchanged.
    const StoredValue merged =
        local == before ? MergeValues(rule.merge, local, *server) : MergeValues(rule.merge, *server, local);
    if (!(merged == local)) Put(store, key, merged);
  }
  // What came in goes to the file at once.
  store.SaveNow();
  return base;
}

}  // namespace eng
