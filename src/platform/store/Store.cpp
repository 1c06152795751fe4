#include "platform/store/Store.h"

#include <chrono>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <utility>
#include <variant>
#include <vector>

#include "platform/core/Log.h"
#include "platform/store/DataFolderLock.h"
#include "platform/store/StoreRules.h"
#include "platform/store/internal/StoreFile.h"
#include "platform/store/internal/StoreRecovery.h"
#include "platform/store/internal/StoreWriter.h"

namespace fs = std::filesystem;

namespace eng {
namespace {

using storage::ChangeMap;
using storage::Files;
using storage::kTag;
using storage::LoadOutcome;
using storage::LoadResult;
using storage::Op;
using storage::Rows;
using storage::StoreRecovery;
using storage::StoreWriter;
using storage::Value;
using storage::ValueMap;

double SteadySeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace

struct Store::Impl {
  // Game thread only.
  ValueMap values;
  std::vector<ValueMap::value_type*> dirty;  // keys changed since the last hand-over, each listed once
  std::string path;
  Files files;
  bool onDisk = false;    // a file is open: `writer` is set, and its thread runs unless inline
  bool tracking = false;  // in memory only, but with a file to try at Close: changes stay listed
  bool folderInUse = false;
  bool warnedNan = false;
  StoreOptions options;
  DataFolderLock lock;
  std::unique_ptr<StoreWriter> writer;  // kept after it stops, for its report

  // When the last commit (inline) or hand-over (writer thread) was made, and whether the game
  // asked for one at the end of this frame.
  double lastCommit = 0;
  bool saveNow = false;
  uint64_t keepRequests = 0;

  // The keys of the pending file Open merged in (in memory only, they are saved at Close).
  std::vector<std::string> pendingKeys;
  ChangeMap pendingRetry;

  bool Threaded() const { return options.commit == CommitPolicy::WriterThread; }

  template <class T>
  const T* Find(std::string_view key) const {
    auto it = values.find(key);
    return it == values.end() ? nullptr : std::get_if<T>(&it->second.value);
  }

  /// Marks a key changed, as it is in memory (also a deletion); an unknown key is left alone.
  void TouchExisting(std::string_view key) {
    auto it = values.find(key);
    if (it != values.end()) MarkDirty(*it);
  }

  /// The key's slot, created if needed and marked changed.
  Value& Touch(std::string_view key) {
    auto it = values.find(key);
    if (it == values.end()) it = values.try_emplace(std::string(key)).first;
    MarkDirty(*it);
    return it->second.value;
  }

  void MarkDirty(ValueMap::value_type& node) {
    if ((onDisk || tracking) && !node.second.dirty) {
      node.second.dirty = true;
      dirty.push_back(&node);
    }
  }

  /// Builds the writer's next batch: one change per key, its value now. No lock needed.
  void FillNext() {
    storage::Batch& next = writer->Next();
    next.reserve(dirty.size());
    for (ValueMap::value_type* node : dirty) {
      next.push_back(Op{node->first, node->second.value});
      node->second.dirty = false;
    }
    dirty.clear();
  }

  /// Drops the nodes of deleted keys. Only when the writer holds no batch, since batches point at
  /// the keys of these nodes.
  void PurgeDeleted() {
    std::erase_if(values, [](const auto& node) { return node.second.value.index() == 0 && !node.second.dirty; });
  }

  double Now() const { return options.clock ? options.clock() : SteadySeconds(); }

  /// Inline policy: commits every change since the last commit, one per key, in one transaction.
  void CommitInline(bool evenIfNothingNew = false) {
    if (dirty.empty() && !(evenIfNothingNew && writer->HasUnsaved())) return;
    FillNext();
    writer->CommitHere();
    lastCommit = Now();
    PurgeDeleted();
    if (options.committed && !writer->HasUnsaved()) options.committed();
  }

  void StartWriter(sqlite3* db) {
    writer = std::make_unique<StoreWriter>(db, files, Threaded());
    onDisk = true;
    lastCommit = Now();
  }

  /// Hands over what is left and stops the writer after its last commit (and, when `finish`, a
  /// check of the file and a backup). The writer stays for its report.
  void StopWriter(bool finish) {
    if (!Threaded()) {
      CommitInline(true);
      if (finish) writer->BackupHere();
    } else {
      FillNext();
      writer->Stop(finish);
    }
    onDisk = false;
    PurgeDeleted();
  }

  /// Every setting held in memory, as rows to write.
  Rows AllRows() const {
    Rows rows;
    rows.reserve(values.size());
    for (const auto& [key, entry] : values)
      if (entry.value.index() != 0) rows.emplace_back(key, &entry.value);
    return rows;
  }

  std::vector<std::string> AllKeys() const {
    std::vector<std::string> keys;
    for (const auto& [key, entry] : values)
      if (entry.value.index() != 0) keys.push_back(key);
    return keys;
  }

  /// The file was found damaged, removed or replaced while the game ran (the writer has stopped):
  /// sets it aside and writes the in-memory copy to a fresh file in its place. With `reopen`, the
  /// writer goes on on the fresh file.
  void Rescue(std::string reason, bool reopen) {  // by value: the writer that gave it goes first
    writer.reset();
    std::string line;
    if (!StoreRecovery(files).ReplaceWithFresh(reason, AllRows(), AllKeys(), line)) return;
    for (ValueMap::value_type* node : dirty) node->second.dirty = false;
    dirty.clear();
    PurgeDeleted();
    line += "wrote the " + std::to_string(AllRows().size()) + " settings held in memory to a fresh file";
    if (!reopen) {
      LogError(kTag, line);
      return;
    }
    ValueMap scratch;
    LoadOutcome o = storage::OpenAndLoad(files.Main().string(), scratch, files);
    if (o.result != LoadResult::Ok) {
      LogError(kTag, line + "; could not open it again (" + o.detail + "); settings are kept in memory only");
      tracking = true;
      return;
    }
    LogError(kTag, line);
    StartWriter(o.db);
  }

  /// In memory only, at Close: tries once more to save the session's changes to the file.
  void SaveTracked() {
    ChangeMap changes;
    for (ValueMap::value_type* node : dirty) {
      changes.insert_or_assign(node->first, node->second.value);
      node->second.dirty = false;
    }
    dirty.clear();
    tracking = false;
    if (changes.empty()) return;
    StoreRecovery(files).SaveAtExit(changes);
  }

  // The steps of Open.

  /// Forgets the last session's state and takes the new options.
  void Reset(StoreOptions newOptions) {
    options = std::move(newOptions);
    values.clear();
    dirty.clear();
    folderInUse = false;
    tracking = false;
    saveNow = false;
    pendingRetry.clear();
    pendingKeys.clear();
    lock.Release();
  }

  /// Makes the data folder if needed and locks it. False when it cannot be used (logged) or
  /// another process holds it (folderInUse; the caller says it).
  bool TakeFolder(const std::string& dataDir) {
    const fs::path dir(dataDir);
    std::error_code ec;
    if (dataDir.empty()) ec = std::make_error_code(std::errc::invalid_argument);
    else fs::create_directories(dir, ec);
    if (ec || !fs::is_directory(dir)) {
      LogError(kTag, "cannot use data folder \"" + dataDir + "\" (" +
                         (ec ? ec.message() : std::string("not a folder")) + "); settings are kept in memory only");
      return false;
    }
    switch (lock.Acquire(dataDir)) {
      case DataFolderLock::Result::Held:
        break;
      case DataFolderLock::Result::InUse:
      case DataFolderLock::Result::Unsupported:
        // A folder that cannot be locked is not played on either: another game could write it at
        // the same time. The caller says so: it knows whom to name.
        folderInUse = true;
        return false;
    }
    files = Files{dir, options.vfs, options.busyTimeoutMs, options.rules};
    return true;
  }

  /// The file cannot be written (`why`): plays on what can be read, and tries once more at Close.
  void PlayInMemory(const std::string& why) {
    const StoreRecovery recovery(files);
    ValueMap loaded;
    std::vector<std::string> converted;
    const std::string source = recovery.ReadWhatIsLeft(loaded, converted);
    LogError(kTag, "cannot open settings file " + files.Main().string() + " (" + why + "); " + source +
                       "; playing on the in-memory copy, settings are kept in memory only");
    // What an earlier session could not save counts all the same: it is played on, and saved
    // (or kept aside again, merged with this session's changes) at Close.
    pendingKeys.clear();
    recovery.MergePending(loaded, pendingKeys);
    values = std::move(loaded);
    tracking = true;
    for (const std::string& key : pendingKeys) TouchExisting(key);
    for (const std::string& key : converted) TouchExisting(key);
    pendingKeys.clear();
  }

  /// Plays on the file Open has loaded into `loaded`: what a previous session could not save goes
  /// in first, and the writer takes over the connection.
  void PlayOnFile(ValueMap loaded, LoadOutcome& outcome) {
    pendingRetry = StoreRecovery(files).ApplyPending(outcome.db, loaded, pendingKeys);
    values = std::move(loaded);
    path = files.Main().string();
    StartWriter(outcome.db);
    if (!pendingRetry.empty()) {
      for (auto& [key, value] : pendingRetry) TouchExisting(key);
      pendingRetry.clear();
    }
    // Numbers found in another form go back in their own type with the first commit.
    for (const std::string& key : outcome.converted) TouchExisting(key);
  }
};

Store::Store() : _impl(std::make_unique<Impl>()) {}

Store::~Store() { Close(); }

bool Store::Open(const std::string& dataDir, StoreOptions options) {
  Close();
  Impl& d = *_impl;
  d.Reset(std::move(options));
  if (!d.TakeFolder(dataDir)) return false;
  const StoreRecovery recovery(d.files);
  recovery.SetAsideOddSideFiles();
  ValueMap loaded;
  LoadOutcome outcome = recovery.OpenRecovering(loaded);
  if (outcome.result != LoadResult::Ok) {
    d.PlayInMemory(outcome.detail);
    return false;
  }
  d.PlayOnFile(std::move(loaded), outcome);
  return true;
}

bool Store::FolderInUse() const { return _impl->folderInUse; }

void Store::OpenInMemory() {
  Close();
  _impl->values.clear();
  _impl->dirty.clear();
}

void Store::Close() {
  Impl& d = *_impl;
  if (d.tracking) d.SaveTracked();
  if (d.onDisk) {
    d.StopWriter(true);
    if (d.writer->Lost()) {
      d.Rescue(d.writer->LostReason(), false);
    } else if (d.writer->HasUnsaved()) {
      const ChangeMap unsaved = d.writer->Unsaved();
      const std::string why = d.writer->LastError();
      d.writer.reset();
      StoreRecovery(d.files).KeepPending(unsaved, why);
    }
    d.writer.reset();
  }
  d.tracking = false;
  d.path.clear();
  d.lock.Release();
  d.PurgeDeleted();
}

int Store::GetInt(std::string_view key, int defaultValue) const {
  const int* v = _impl->Find<int>(key);
  return v ? *v : defaultValue;
}

float Store::GetFloat(std::string_view key, float defaultValue) const {
  const float* v = _impl->Find<float>(key);
  return v ? *v : defaultValue;
}

std::string Store::GetString(std::string_view key, std::string_view defaultValue) const {
  const std::string* v = _impl->Find<std::string>(key);
  return v ? *v : std::string(defaultValue);
}

bool Store::HasKey(std::string_view key) const {
  auto it = _impl->values.find(key);
  return it != _impl->values.end() && it->second.value.index() != 0;
}

void Store::ForEach(
    const std::function<void(std::string_view key, const int*, const float*, const std::string*)>& f) const {
  for (const auto& [key, entry] : _impl->values) {
    const Value& v = entry.value;
    if (const int* i = std::get_if<int>(&v)) f(key, i, nullptr, nullptr);
    if (const float* x = std::get_if<float>(&v)) f(key, nullptr, x, nullptr);
    if (const std::string* s = std::get_if<std::string>(&v)) f(key, nullptr, nullptr, s);
  }
}

void Store::SetInt(std::string_view key, int value) { _impl->Touch(key).emplace<int>(value); }

void Store::SetFloat(std::string_view key, float value) {
  if (std::isnan(value)) {
    // The file cannot hold a NaN; keep the old value rather than lose the key on the next start.
    if (!_impl->warnedNan)
      LogWarning(kTag, "ignored NaN written to setting \"" + std::string(key) + "\" (further ones ignored silently)");
    _impl->warnedNan = true;
    return;
  }
  _impl->Touch(key).emplace<float>(value);
}

void Store::SetString(std::string_view key, std::string_view value) {
  Value& slot = _impl->Touch(key);
  if (auto* s = std::get_if<std::string>(&slot)) s->assign(value);  // reuse the buffer
  else slot.emplace<std::string>(value);
}

void Store::DeleteKey(std::string_view key) {
  Impl& d = *_impl;
  auto it = d.values.find(key);
  if (it == d.values.end() || it->second.value.index() == 0) return;  // absent here means absent in the file
  if (!d.onDisk && !d.tracking) {
    d.values.erase(it);
    return;
  }
  // The node stays (empty) until no batch points at its key.
  it->second.value = std::monostate{};
  d.MarkDirty(*it);
}

void Store::EndFrame() {
  Impl& d = *_impl;
  if (!d.onDisk || d.dirty.empty()) return;
  const double interval = d.Threaded() ? d.options.writerInterval : d.options.inlineInterval;
  if (!d.saveNow && interval > 0 && d.Now() - d.lastCommit < interval) return;
  if (!d.Threaded()) {
    d.saveNow = false;
    d.CommitInline();
    return;
  }
  // While the writer has not yet taken the last batch, this frame's changes stay listed with the
  // earlier ones, one per key: when frames outpace the disk, the queue does not grow.
  if (!d.writer->CanHandOver()) return;
  // Only this thread hands batches over, so none is waiting still when this one goes.
  d.saveNow = false;
  d.lastCommit = d.Now();
  d.FillNext();
  d.writer->HandOver();
}

void Store::SaveNow() {
  _impl->saveNow = true;
  _impl->keepRequests++;
}

void Store::Flush() {
  Impl& d = *_impl;
  d.keepRequests++;
  if (!d.onDisk) return;
  if (!d.Threaded()) {
    d.CommitInline();
    return;
  }
  d.FillNext();
  d.writer->HandOverAndWait();
  d.PurgeDeleted();  // the writer has let go of every batch
}

void Store::Backup() {
  Impl& d = *_impl;
  d.keepRequests++;
  if (!d.onDisk) return;
  if (!d.Threaded()) {
    d.CommitInline(true);
    d.writer->BackupHere();
  } else {
    d.FillNext();
    d.writer->BackupAndWait();
  }
  d.PurgeDeleted();
  if (d.writer->Lost()) {
    // The writer is idle and its file is gone or damaged: replace the file with what memory holds.
    d.StopWriter(false);
    d.Rescue(d.writer->LostReason(), true);
  }
}

void Store::StartBackup() {
  Impl& d = *_impl;
  d.keepRequests++;
  if (!d.onDisk) return;
  if (!d.Threaded()) {
    Backup();
    return;
  }
  d.FillNext();
  if (d.writer->StartBackup()) return;
  Backup();
}

size_t Store::QueuedChanges() const {
  const Impl& d = *_impl;
  return d.dirty.size() + (d.writer ? d.writer->Handed() : 0);
}

uint64_t Store::KeepRequests() const { return _impl->keepRequests; }

const std::string& Store::Path() const { return _impl->path; }

}  // namespace eng
