#pragma once
/// The stored settings: a persistent key-value store of 32-bit integers, 32-bit floats and strings.
///
/// Reads and writes go to an in-memory copy loaded once at open. How the writes reach the file is
/// the commit policy:
/// - a writer thread (the desktop): the writes are handed over at EndFrame() and committed there in
///   one transaction, so the game thread never waits on the disk. By default every frame's writes
///   are handed over, and a kill at any moment loses at most the last frame's; with a writer
///   interval, the writes of the frames since the last hand-over go together at most that often
///   (a kill loses at most that long), and at once after SaveNow(), Flush() or a backup;
/// - inline (where there are no threads, the web): the writes of the frames since the last commit
///   are committed together on the game thread at an EndFrame() at most every couple of seconds,
///   and at once on Flush() (focus loss, quit, scene loads).
/// A write replaces the key's value whatever its type; a read names a type and a default and gets
/// the default when the key is absent or holds another type. The game may name, per key, the type
/// a number key is kept in and how two copies of a key are merged (StoreRules.h): a number found
/// in another form is read in the key's own type and written back so, and the changes an earlier
/// session could not save are merged with this session's by the key's rule.
#include <concepts>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/FrameStore.h"
#include "platform/store/StoreRules.h"
#include "platform/store/StoredKey.h"

namespace eng {

enum class CommitPolicy { WriterThread, Inline };

struct StoreOptions {
#if defined(__EMSCRIPTEN__)
  CommitPolicy commit = CommitPolicy::Inline;
#else
  CommitPolicy commit = CommitPolicy::WriterThread;
#endif
  /// Inline policy: the least time between two commits made by EndFrame, seconds.
  double inlineInterval = 2.0;
  /// Writer thread: the least time between two hand-overs made by EndFrame, seconds (0: every
  /// frame that wrote something).
  double writerInterval = 0.0;
  /// Steady seconds for the intervals; empty means the system's steady clock (tests pass their own).
  std::function<double()> clock;
  /// The game's rule for each key (its type and how two copies merge); empty: every key keeps
  /// what was written, and the later copy of a key wins.
  KeyRules rules = nullptr;
  /// Inline policy: called on the game thread after each commit that reached the file (the web
  /// copies the data folder to the browser's storage then).
  std::function<void()> committed;
  /// The SQLite VFS the files are opened through; empty for the system's own (tests pass one that
  /// fills up or slows down on request).
  std::string vfs;
  /// How long a commit waits for a lock another process holds on the file, milliseconds.
  int busyTimeoutMs = 2000;
};

class Store final : public FrameStore {
 public:
  Store();
  ~Store() override;
  Store(const Store&) = delete;
  Store& operator=(const Store&) = delete;

  /// Opens (or creates) "prefs.sqlite3" in `dataDir`, holding the folder's lock (on the folder
  /// itself) so that no other process writes the same settings; a folder that cannot be locked is
  /// refused like one in use.
  /// - A damaged file (unreadable, another layout, a folder, a pipe, a dangling link) is set aside
  ///   with its -wal and -shm files, the last good backup is restored or the store starts empty,
  ///   and one log line says so. A missing or empty file with a backup that holds settings gets the
  ///   backup back.
  /// - Changes a previous session could not save (prefs.pending.sqlite3) are merged in by each
  ///   key's rule, also when the file cannot be written (they are then kept for Close); a row that
  ///   holds no value or a blob is skipped, unless the key's rule lets a deletion win (one log line).
  /// Returns false when the store works in memory only: the folder is unusable, the file cannot be
  /// opened for writing (its settings are read if they can be, and the log says so), or another
  /// process holds the folder (FolderInUse(); nothing is logged, the caller says it).
  bool Open(const std::string& dataDir, StoreOptions options = {});
  /// The last Open found the data folder held by another process, or could not lock it.
  bool FolderInUse() const;
  /// An in-memory store with no file (tests, tools).
  void OpenInMemory();
  /// Commits what is left (waiting for the writer), checks the file and backs it up, then closes
  /// it. A file found damaged is replaced by a fresh one holding the in-memory copy; changes that
  /// could not be saved are kept in prefs.pending.sqlite3 for the next Open (merged by each key's
  /// rule with what it held), and the log names them.
  void Close();

  int GetInt(std::string_view key, int defaultValue = 0) const;
  float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
  std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;
  bool HasKey(std::string_view key) const;
  /// Calls `f` for every key with its value: exactly one of the three pointers is set. Order is
  /// unspecified (a record of a run copies the settings it started with).
  void ForEach(const std::function<void(std::string_view key, const int*, const float*, const std::string*)>& f) const;

  void SetInt(std::string_view key, int value);
  void SetFloat(std::string_view key, float value);
  void SetString(std::string_view key, std::string_view value);
  void DeleteKey(std::string_view key);

  /// The typed accessors (StoredKey.h): the key says the type, so a read gets the key's type and a
  /// write takes only a value of it. The plain ones above are for keys whose name is data (tools,
  /// tables of rows, a record's copy of the settings).
  template <TypedKey K>
  typename K::Value Get(const K& key) const {
    return Get(key, typename K::Value{});
  }
  template <TypedKey K, class D>
    requires StorableAs<D, typename K::Value>
  typename K::Value Get(const K& key, const D& defaultValue) const {
    using T = typename K::Value;
    if constexpr (std::same_as<T, int>) return GetInt(key.name, defaultValue);
    else if constexpr (std::same_as<T, float>) return GetFloat(key.name, defaultValue);
    else return GetString(key.name, defaultValue);
  }
  template <TypedKey K, class V>
    requires StorableAs<V, typename K::Value>
  void Set(const K& key, const V& value) {
    using T = typename K::Value;
    if constexpr (std::same_as<T, int>) SetInt(key.name, value);
    else if constexpr (std::same_as<T, float>) SetFloat(key.name, value);
    else SetString(key.name, value);
  }
  template <TypedKey K>
  bool HasKey(const K& key) const {
    return HasKey(std::string_view(key.name));
  }
  template <TypedKey K>
  void DeleteKey(const K& key) {
    DeleteKey(std::string_view(key.name));
  }

  /// Hands this frame's writes to the writer thread, or commits inline when the interval is up
  /// (called once per frame by the engine).
  void EndFrame() override;
  /// Has the next EndFrame hand over (or commit) whatever is written, however short the time since
  /// the last: a death, a new best, a pause. Waits for nothing.
  void SaveNow();
  /// Returns once every write so far is committed, and any backup under way is taken (quit).
  void Flush() override;
  /// Flushes, checks the file and takes a backup of it (on the writer thread when there is one),
  /// never replacing a backup that holds settings with an empty one; a file that holds none, or
  /// nothing new since the last backup that is still in place, is not copied. A file found damaged
  /// is replaced by a fresh one holding the in-memory copy.
  void Backup();
  /// Backup() without waiting for it: the writer thread takes it while the game goes on (inline,
  /// the same as Backup()). Damage it finds is dealt with by the next backup or Close.
  void StartBackup() override;

  /// Changes handed to the writer or waiting for it (at most one per key and batch: while the
  /// writer is busy, the changes of later frames are merged per key).
  size_t QueuedChanges() const;

  /// How many times the game has asked for its writes to be kept at once (SaveNow, Flush, a
  /// backup: a new best, a pause, a scene load, focus loss, quit), on a store in memory too. A copy
  /// of the settings kept elsewhere follows these moments, never every frame.
  uint64_t KeepRequests() const;

  /// Path of the database file, empty for an in-memory store.
  const std::string& Path() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> _impl;
};


}  // namespace eng
