#pragma once
/// Recovery of the settings file: what stands where it belongs, setting a damaged file aside,
/// restoring the backup, reading what is left of a file that cannot be written, and the pending
/// file that keeps the changes a session could not save for the next.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/store/internal/StoreFile.h"

namespace eng::storage {

/// What stands at a path where a settings file belongs.
struct EntryKind {
  bool missing = false;
  bool file = false;      // a regular file, or a link to one
  uintmax_t size = 0;     // of the file
  std::string what;       // otherwise: what it is, for the log
};

EntryKind Inspect(const fs::path& p);
/// Anything stands at `p`, a dangling link too.
bool Exists(const fs::path& p);
/// A free name "<file>.damaged-<UTC stamp>[-n]" for `file` and its side files.
std::string AsideName(const fs::path& file);
/// Renames the damaged file and whichever of its -wal/-shm files exist to
/// "<file>.damaged-<UTC stamp>" (+ the same suffix). All or nothing: a partial move is undone.
/// Returns the new main name and the suffixes moved along with it. A missing main file moves only
/// the side files (the name returned is then the one they were given).
std::optional<std::string> MoveAside(const fs::path& file, std::vector<std::string>& movedSidecars, std::string& error);
std::string DescribeMove(const std::string& moved, const std::vector<std::string>& sidecars);
/// How many settings the backup holds; nothing when there is no usable backup.
std::optional<size_t> BackupRows(const Files& files);
/// Puts a copy of the backup in place of the (already moved) settings file if the backup is sound.
bool RestoreBackup(const Files& files);
/// "A, B, C and 4 more": the keys a log line names.
std::string NameKeys(std::vector<std::string> keys);
/// "could not save N settings: A, B": the end of a log line about settings that are lost.
std::string UnsavedLine(const std::vector<std::string>& keys);

/// The steps of recovery, on one store's files.
class StoreRecovery {
 public:
  explicit StoreRecovery(const Files& files) : _files(files) {}

  /// Side files that are not files (a folder named like the -wal) would stop SQLite from opening
  /// the settings at all; they hold nothing of the settings, so they alone are set aside.
  void SetAsideOddSideFiles() const;
  /// Opens the settings file for the writer and reads it into `loaded`. A missing or empty file
  /// gets the backup back when that holds settings; a damaged file, or one that holds no settings
  /// while the backup holds some, is set aside and the backup restored (or an empty file started),
  /// and one log line says so. Failed: the file cannot be written (the detail says why).
  LoadOutcome OpenRecovering(ValueMap& loaded) const;
  /// The file cannot be written: reads what can be read of it, or else of the backup, into
  /// `loaded`. Returns what was read, for the log; `converted` names the keys read into their own
  /// type from another.
  std::string ReadWhatIsLeft(ValueMap& loaded, std::vector<std::string>& converted) const;
  /// Reads what a previous session could not save and merges it into `loaded` (the pending changes
  /// are the later copy): returns the merged values that differ from `loaded`'s, or nothing when
  /// there is no pending file (an unreadable one is set aside). `pendingKeys` gets every key the
  /// pending file held.
  std::optional<ChangeMap> MergePending(ValueMap& loaded, std::vector<std::string>& pendingKeys) const;
  /// Applies what a previous session could not save (MergePending) on the connection Open has just
  /// made, and removes the pending file. Returns the changes the file would not take yet.
  ChangeMap ApplyPending(sqlite3* db, ValueMap& loaded, std::vector<std::string>& pendingKeys) const;
  /// Keeps changes the file would not take in the pending file, which the next Open applies, and
  /// says in the log what could not be saved.
  void KeepPending(const ChangeMap& changes, const std::string& why) const;
  /// In memory only, at Close: tries once more to save the session's `changes` to the file, each
  /// merged by its key's rule with what the file holds now; keeps them pending when it fails.
  void SaveAtExit(const ChangeMap& changes) const;
  /// The file was found damaged, removed or replaced while the game ran (its connection is closed):
  /// sets it aside and writes `rows` to a fresh file in its place. `line` gets the start of the log
  /// line that says so; false (and logged, naming `keys` as lost) when either step fails.
  bool ReplaceWithFresh(const std::string& reason, const Rows& rows, const std::vector<std::string>& keys,
                        std::string& line) const;

 private:
  const Files& _files;
};

}  // namespace eng::storage
