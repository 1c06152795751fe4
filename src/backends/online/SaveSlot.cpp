/*
 * Keeps a save's version, base and pending flag across restarts in one small JSON file. Load reads
 * them once at construction; Want raises the flag, Received replaces all three values and Refused
 * lowers the flag, with Save writing the whole file after a change. The values in memory stay in
 * force when that write fails.
 */
#include "backends/online/SaveSlot.h"

#include <cstdint>
#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "platform/core/PrivateFile.h"

namespace eng {
namespace {

constexpr const char* kTag = "online";
constexpr size_t kMaxFileBytes = 4096;

}  // namespace

SaveSlot::SaveSlot(std::string file) : _file(std::move(file)) { Load(); }

void SaveSlot::Load() {
  if (_file.empty()) return;
  std::string text;
  const PrivateRead r = ReadPrivateFile(_file, kMaxFileBytes, text);
  if (r == PrivateRead::Missing) return;
  if (r == PrivateRead::Ok) {
    // Text that does not parse gives a discarded value instead of an exception; that is no object,
    // so it falls through to the set-aside below.
    const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_object() && j.contains("version") && j["version"].is_number_integer() && j.contains("base") &&
        j["base"].is_number_integer() && j.contains("pending") && j["pending"].is_boolean()) {
      const long long version = j["version"].get<long long>();
      const long long base = j["base"].get<long long>();
      // The upper bound keeps the cast to int exact: a base of 2147483648 is refused. No member is
      // assigned before every check has passed.
      if (version >= 0 && base >= 0 && base <= INT32_MAX) {
        _version = version;
        _base = static_cast<int>(base);
        _pending = j["pending"].get<bool>();
        return;
      }
    }
  }
  std::string movedTo;
  if (SetAside(_file, movedTo)) LogWarning(kTag, "the save's slot could not be read; set aside as " + movedTo + ", starting anew");
  else LogWarning(kTag, "the save's slot could not be read nor set aside: " + _file);
}

void SaveSlot::Save() {
  if (_file.empty()) return;
  const nlohmann::json j{{"version", _version}, {"base", _base}, {"pending", _pending}};
  std::string error;
  if (WritePrivateFile(_file, j.dump() + "\n", 0600, error)) {
    _warnedWrite = false;
    return;
  }
  if (!_warnedWrite) LogWarning(kTag, "cannot write the save's slot " + _file + ": " + error);
  _warnedWrite = true;
}

void SaveSlot::Want() {
  // Asking again while a save already waits costs no file write.
  if (_pending) return;
  _pending = true;
  Save();
}

void SaveSlot::Received(long long version, int base, bool stillPending) {
  _version = version;
  _base = base;
  _pending = stillPending;
  Save();
}

void SaveSlot::Refused() {
  // Version and base stay as they were; only the request is dropped.
  _pending = false;
  Save();
}

}  // namespace eng
