/*
 * Holds unsent reports as a list in memory and mirrors it to a JSON file. The constructor fills
 * the list through Load; after that Add and Remove change the list first and then have Save write
 * all of it. A failed write therefore leaves the list ahead of the file until a later Save
 * succeeds. With an empty file name Load and Save touch nothing and the list works alone.
 */
#include "backends/online/ReportQueue.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "platform/core/PrivateFile.h"

namespace eng {
namespace {

constexpr const char* kTag = "online";
constexpr size_t kMaxFileBytes = 4u << 20;

/// The entries of the file's text; false when it is not a queue.
bool Parse(const std::string& text, std::vector<ReportQueue::Entry>& out) {
  nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object() || !j.contains("entries") || !j["entries"].is_array()) return false;
  for (const nlohmann::json& e : j["entries"]) {
    if (!e.is_object() || !e.contains("kind") || !e.contains("name") || !e["kind"].is_string() || !e["name"].is_string())
      return false;
    out.push_back({e["kind"].get<std::string>(), e["name"].get<std::string>()});
  }
  return true;
}

}  // namespace

ReportQueue::ReportQueue(std::string file) : _file(std::move(file)) { Load(); }

void ReportQueue::Load() {
  if (_file.empty()) return;
  std::string text;
  const PrivateRead r = ReadPrivateFile(_file, kMaxFileBytes, text);
  if (r == PrivateRead::Missing) return;
  if (r == PrivateRead::Ok && Parse(text, _entries)) return;
  // Parse appends as it goes, so a file with two good entries and a bad third leaves two here;
  // they are dropped so that the queue really starts empty.
  _entries.clear();
  std::string movedTo;
  if (SetAside(_file, movedTo)) {
    _setAside = movedTo;
    LogWarning(kTag, "the report queue could not be read; set aside as " + movedTo + ", starting anew");
  } else {
    LogWarning(kTag, "the report queue could not be read nor set aside: " + _file);
  }
}

bool ReportQueue::Save() {
  if (_file.empty()) return true;
  nlohmann::json list = nlohmann::json::array();
  for (const Entry& e : _entries) list.push_back({{"kind", e.kind}, {"name", e.name}});
  std::string error;
  if (WritePrivateFile(_file, nlohmann::json{{"entries", list}}.dump() + "\n", 0600, error)) {
    _warnedWrite = false;
    return true;
  }
  // Logged once per run of failures: a write that succeeds clears the flag, so a later failure is
  // logged again.
  if (!_warnedWrite) LogWarning(kTag, "cannot write the report queue " + _file + ": " + error);
  _warnedWrite = true;
  return false;
}

bool ReportQueue::Add(const Entry& entry) {
  if (std::find(_entries.begin(), _entries.end(), entry) != _entries.end()) return true;
  if (_entries.size() >= kMaxEntries) {
    if (!_warnedFull) LogWarning(kTag, "the report queue is full; a report is dropped");
    _warnedFull = true;
    return false;
  }
  _entries.push_back(entry);
  return Save();
}

void ReportQueue::Remove(const Entry& entry) {
  auto it = std::find(_entries.begin(), _entries.end(), entry);
  if (it == _entries.end()) return;
  // `entry` may refer into the list itself, so it must not be read after this erase.
  _entries.erase(it);
  Save();
}

}  // namespace eng
