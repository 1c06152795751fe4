#pragma once
/// The settings file itself: its names in the data folder, the layout it must have, opening and
/// checking it, reading its rows, and the SQLite pieces the writer and the recovery share. Only the
/// store's own sources include this.
#include <sqlite3.h>

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/store/StoreRules.h"

namespace eng::storage {

namespace fs = std::filesystem;

inline constexpr std::string_view kTag = "store";
inline constexpr const char* kFileName = "prefs.sqlite3";
inline constexpr const char* kBackupName = "prefs.backup.sqlite3";
inline constexpr const char* kBackupTemp = "prefs.backup.sqlite3.tmp";
inline constexpr const char* kRestoreTemp = "prefs.restore.tmp";
inline constexpr const char* kFreshTemp = "prefs.fresh.tmp";
inline constexpr const char* kPendingName = "prefs.pending.sqlite3";
inline constexpr const char* kPendingTemp = "prefs.pending.sqlite3.tmp";
inline constexpr const char* kSidecars[] = {"-wal", "-shm"};

inline constexpr const char* kCreatePrefs =
    "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, value ANY NOT NULL) STRICT, WITHOUT ROWID";
// The changes a session could not save: a NULL value is a deleted key.
inline constexpr const char* kCreateChanges =
    "CREATE TABLE changes(key TEXT PRIMARY KEY NOT NULL, value ANY) STRICT, WITHOUT ROWID";

// Index order matters: it is the type tag used everywhere. An empty value means "no value": a
// deleted key in memory, a delete in a queued change.
using Value = StoredValue;

struct Entry {
  Value value;
  bool dirty = false;  // changed since the last hand-over, listed in the store's dirty list
};

struct KeyHash {
  using is_transparent = void;
  size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
};
// Nodes of an unordered_map never move, so a queued change can view its key; see PurgeDeleted().
using ValueMap = std::unordered_map<std::string, Entry, KeyHash, std::equal_to<>>;
// Changes with keys of their own, last one per key (an empty value deletes).
using ChangeMap = std::unordered_map<std::string, Value>;
// Rows to write: a key and its value, both owned elsewhere.
using Rows = std::vector<std::pair<std::string_view, const Value*>>;

/// One key's change in a batch: its new value and its key, a view of the characters the map node
/// owns (a view rather than the node's string, so the writer keeps off the node's cache lines).
struct Op {
  std::string_view key;
  Value value;
};
using Batch = std::vector<Op>;

bool IsDamage(int rc);
bool IsFull(int rc);

/// What "the store's files" means for one store: its folder and the VFS they are opened through.
struct Files {
  fs::path dir;
  std::string vfs;
  int busyTimeoutMs = 2000;
  KeyRules rules = nullptr;
  fs::path Main() const { return dir / kFileName; }
  KeyRule Rule(std::string_view key) const { return rules ? rules(key) : KeyRule{}; }
  fs::path BackupFile() const { return dir / kBackupName; }
  const char* Vfs() const { return vfs.empty() ? nullptr : vfs.c_str(); }
};

/// Owns a prepared statement.
struct Statement {
  sqlite3_stmt* stmt = nullptr;
  Statement() = default;
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  ~Statement() { sqlite3_finalize(stmt); }
  int Prepare(sqlite3* db, const char* sql) {
    Finalize();
    return sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
  }
  void Finalize() {
    sqlite3_finalize(stmt);
    stmt = nullptr;
  }
};

std::string ErrorText(sqlite3* db, int rc);
/// Binds a value (NULL for "no value") to parameter `index`.
void BindValue(sqlite3_stmt* s, int index, const Value& value);
/// Runs PRAGMA quick_check. Returns SQLITE_OK when the file is sound, SQLITE_CORRUPT (with the first
/// reported problem in `problem`) when the check finds damage, or the error the check itself hit.
int QuickCheck(sqlite3* db, std::string& problem);
/// Closes a connection to a damaged file without checkpointing, so its -wal stays as it was.
void CloseUntouched(sqlite3* db);
/// Waits for the disk to hold what was written to the file (or folder) at `p`.
void SyncFile(const fs::path& p);
/// Removes a temp file and SQLite's side files of it.
void RemoveTemp(const fs::path& temp);

enum class LoadResult { Ok, Damaged, Failed };

struct LoadOutcome {
  LoadResult result = LoadResult::Failed;
  std::string detail;
  sqlite3* db = nullptr;  // open and ready for the writer when result is Ok in the Write mode
  std::vector<std::string> converted;  // keys read into their contract's type from another
};

/// How a file is opened: for the writer, or only to read what it holds (a folder the store cannot
/// write to, a backup). `Snapshot` reads the main file alone, without locks or its -wal.
enum class OpenMode { Write, Read, Snapshot };

/// Opens the settings file, checks it, sets it up for the writer and reads every row into `out`.
/// The read modes leave the file as it is and return no connection.
LoadOutcome OpenAndLoad(const std::string& path, ValueMap& out, const Files& files, OpenMode mode = OpenMode::Write);
/// Checks a standalone file with quick_check on a connection of its own.
bool FileIsSound(const fs::path& p, const Files& files);
/// Writes `rows` into table `table` (made with `create`) of a new file at `temp`, then renames it to
/// `target`: the target is the whole new file or left as it was.
bool WriteNewFile(const Files& files, const fs::path& temp, const fs::path& target, const char* create,
                  const char* table, const Rows& rows, std::string& error);
/// Reads the changes a previous session left in the pending file, numbers in their key's type. A
/// row with no value stands for a deleted key, which only a key whose rule lets a deletion win can
/// be; such a row for any other key, a blob and a row without a key are nothing the store writes
/// (a planted or damaged file): they are left out and named in `skipped`.
bool ReadPending(const fs::path& pending, const Files& files, ChangeMap& out, std::vector<std::string>& skipped);
/// Applies `changes` to the file in one transaction.
int ApplyChanges(sqlite3* db, const ChangeMap& changes);

}  // namespace eng::storage
