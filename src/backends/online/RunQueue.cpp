/*
 * Treats a folder as a queue of run records: the file names carry the order, and the list in
 * memory is what the last Scan found. Scan has to run before the list says anything about the
 * folder, and again to see files added since. Read and Remove then work on one name at a time;
 * Remove drops it from the list, Read only when it fails.
 */
#include "backends/online/RunQueue.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>

#include "platform/core/Log.h"
#include "platform/core/OwnFiles.h"
#include "platform/core/PrivateFile.h"

namespace eng {
namespace {

namespace fs = std::filesystem;
constexpr const char* kTag = "online";

/// A name NewName gives: digits, one dash, digits, the suffix.
bool QueuedName(const std::string& name) {
  const std::string suffix = RunQueue::kSuffix;
  if (name.size() <= suffix.size() || !name.ends_with(suffix)) return false;
  const std::string stem = name.substr(0, name.size() - suffix.size());
  const size_t dash = stem.find('-');
  // Refuses a missing, leading or trailing dash: in "12-" the dash is at 2, and 2 + 1 is the
  // stem's length. A second dash fails in the loop below, which exempts only the first.
  if (dash == std::string::npos || dash == 0 || dash + 1 == stem.size()) return false;
  for (size_t i = 0; i < stem.size(); i++)
    if (i != dash && (stem[i] < '0' || stem[i] > '9')) return false;
  return true;
}

}  // namespace

RunQueue::RunQueue(std::string folder) : _folder(std::move(folder)) {}

std::string RunQueue::NewName(unsigned long long sequence) {
  const long long ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                           std::chrono::system_clock::now().time_since_epoch())
                           .count();
  char name[64];
  // Zero padding makes text order follow time order, which the sort in Scan relies on:
  // 1700000000000 ms and sequence 7 give "0001700000000000-000007.orvrec". The remainder keeps the
  // sequence within six digits.
  std::snprintf(name, sizeof name, "%016lld-%06llu%s", ms, sequence % 1000000, kSuffix);
  return name;
}

void RunQueue::SetAsideEntry(const std::string& path, const std::string& why) {
  std::string movedTo;
  if (SetAside(path, movedTo)) LogWarning(kTag, "a queued run " + why + "; set aside as " + movedTo);
  else LogWarning(kTag, "a queued run " + why + " and cannot be set aside: " + path);
}

void RunQueue::Scan() {
  _names.clear();
  if (_folder.empty()) return;
  std::string why;
  if (!MakeOwnFolder(_folder, &why)) {
    if (!_warnedFolder) LogWarning(kTag, "the queue of runs cannot be kept: " + why);
    _warnedFolder = true;
    return;
  }
  std::error_code ec;
  for (fs::directory_iterator it(_folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.find(".damaged-") != std::string::npos) continue;  // set aside before
    // symlink_status looks at the link itself, so a link to a regular file does not count as
    // plain.
    const bool plain = it->symlink_status(ec).type() == fs::file_type::regular;
    if (QueuedName(name) && plain) {
      _names.push_back(name);
    } else if (QueuedName(name)) {
      SetAsideEntry(it->path().string(), "is not a plain file");
    } else if (!name.starts_with(".")) {
      // A file being written there (".NAME.new...") is renamed into its place in a moment.
      SetAsideEntry(it->path().string(), "has a name the queue never gives");
    }
  }
  std::sort(_names.begin(), _names.end());
  // The list is sorted, so the front is the oldest: with 203 runs the first three are deleted.
  while (_names.size() > kMaxRuns) {
    if (!_warnedFull)
      LogWarning(kTag, "the queue of runs holds " + std::to_string(kMaxRuns) + "; the oldest runs are dropped unsent");
    _warnedFull = true;
    Remove(_names.front());
    _dropped++;
  }
}

bool RunQueue::Read(const std::string& name, std::string& bytes) {
  const std::string path = (fs::path(_folder) / name).string();
  const PrivateRead r = ReadPrivateFile(path, kMaxRecordBytes, bytes);
  if (r == PrivateRead::Ok) return true;
  // A missing file leaves nothing to set aside, but its name is still dropped below, so front()
  // moves on to the next run.
  if (r != PrivateRead::Missing) SetAsideEntry(path, "cannot be read (larger than the server takes, or no plain file)");
  _names.erase(std::remove(_names.begin(), _names.end(), name), _names.end());
  return false;
}

void RunQueue::Remove(const std::string& name) {
  std::error_code ec;
  fs::remove(fs::path(_folder) / name, ec);
  _names.erase(std::remove(_names.begin(), _names.end(), name), _names.end());
}

}  // namespace eng
