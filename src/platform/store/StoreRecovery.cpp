/*
 * Gets the settings database back into a usable state when its file is missing, empty, damaged or
 * not a regular file, and keeps changes that could not be saved for the next start. What stands in
 * the way is renamed rather than deleted, then the last backup is copied into place if it passes a
 * check, or an empty database is started. Unsaved changes go to a separate pending file; at a
 * later start they are merged into the loaded values by each key's rule and written to the
 * database. The functions share no state in memory beyond the file locations and rules in
 * `_files`: what one leaves for another is the set of files in the store's folder.
 */
#include "platform/store/internal/StoreRecovery.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <system_error>
#include <utility>

#include "platform/core/Log.h"

namespace eng::storage {
namespace {

// How many keys a log line about unsaved settings names before it only counts the rest.
constexpr size_t kNamedKeys = 8;

// The stamp has sixteen characters (eight for the date, T, six for the time, Z), so it fits `buf`,
// and names carrying it sort by time. It has no colons, which Windows does not allow in file
// names. Its step is one second, so two calls can give the same text; AsideName deals with that.
std::string UtcStamp() {
  std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm tm{};
#if defined(_WIN32)
  gmtime_s(&tm, &now);
#else
  gmtime_r(&now, &tm);
#endif
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%dT%H%M%SZ", &tm);
  return buf;
}

}  // namespace

// Looks at the entry itself and does not follow links, so a dangling symbolic link counts as
// existing: it still occupies the name. An entry whose status cannot be read counts as absent.
bool Exists(const fs::path& p) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(p, ec));
}

// Sorts an entry into one of three cases: `missing`, `file`, or neither, and then `what` holds
// words for a log line. A link to a regular file counts as a file, with the size of the file it
// points to.
EntryKind Inspect(const fs::path& p) {
  EntryKind k;
  std::error_code ec;
  const fs::file_status own = fs::symlink_status(p, ec);
  if (ec || !fs::exists(own)) {
    k.missing = true;
    return k;
  }
  const bool link = fs::is_symlink(own);
  // `own` describes the link; a second query follows it to learn what it leads to. For anything
  // but a link the first answer already serves.
  const fs::file_status st = link ? fs::status(p, ec) : own;
  if (!ec && fs::is_regular_file(st)) {
    k.file = true;
    k.size = fs::file_size(p, ec);
    if (ec) k.size = 0;
    return k;
  }
  if (link && (ec || !fs::exists(st))) k.what = "a dangling symbolic link";
  else if (fs::is_directory(st)) k.what = link ? "a link to a folder" : "a folder";
  else if (fs::is_fifo(st)) k.what = link ? "a link to a named pipe" : "a named pipe";
  else k.what = "not a regular file";
  return k;
}

// Picks one name that is free for the database and its side files together, so that a set moved
// aside keeps matching names. If the stamped name is taken, it tries the same name with "-2", then
// "-3" and so on.
std::string AsideName(const fs::path& file) {
  const std::string base = file.string() + ".damaged-" + UtcStamp();
  std::string target = base;
  for (int n = 2; Exists(target) || Exists(target + "-wal") || Exists(target + "-shm"); ++n)
    target = base + "-" + std::to_string(n);
  return target;
}

// Renames the database and its side files as one set: either the whole set moves, or what had
// moved is put back and nothing is returned. A missing database is no error; its side files still
// move, and the returned name may then have no file behind it. The side files must go too, because
// SQLite would take a -wal left behind for the log of the next database made under that name.
std::optional<std::string> MoveAside(const fs::path& file, std::vector<std::string>& movedSidecars,
                                     std::string& error) {
  const std::string target = AsideName(file);
  std::vector<std::pair<fs::path, fs::path>> done;
  auto move = [&](const fs::path& from, const fs::path& to) {
    std::error_code ec;
    fs::rename(from, to, ec);
    if (ec) {
      error = ec.message();
      // Undone in reverse order. `error` was filled before this loop, since the loop reuses `ec`.
      for (auto it = done.rbegin(); it != done.rend(); ++it) fs::rename(it->second, it->first, ec);
      return false;
    }
    done.emplace_back(from, to);
    return true;
  };
  if (Exists(file) && !move(file, target)) return std::nullopt;
  movedSidecars.clear();
  for (const char* suffix : kSidecars) {
    fs::path side = file.string() + suffix;
    if (!Exists(side)) continue;
    if (!move(side, target + suffix)) return std::nullopt;
    movedSidecars.emplace_back(suffix);
  }
  return target;
}

std::string DescribeMove(const std::string& moved, const std::vector<std::string>& sidecars) {
  std::string where = moved;
  if (!sidecars.empty()) {
    where += " (with";
    for (const auto& s : sidecars) where += " " + s;
    where += ")";
  }
  return where;
}

// Returns nothing when the backup is absent, empty or unreadable, and 0 when it opens well but
// holds no settings. The Snapshot mode opens it read-only and without locks, so counting leaves
// the backup as it is.
std::optional<size_t> BackupRows(const Files& files) {
  const fs::path backup = files.BackupFile();
  const EntryKind kind = Inspect(backup);
  if (!kind.file || kind.size == 0) return std::nullopt;
  ValueMap rows;
  if (OpenAndLoad(backup.string(), rows, files, OpenMode::Snapshot).result != LoadResult::Ok) return std::nullopt;
  return rows.size();
}

// Puts a copy of the backup in the database's place. The work is done on a temporary file in the
// same folder, and the rename comes last, so the database's name never stands for a half-made
// copy. Callers move the old database and its side files away first.
bool RestoreBackup(const Files& files) {
  const fs::path backup = files.BackupFile();
  if (!Inspect(backup).file) return false;
  const fs::path temp = files.dir / kRestoreTemp;
  RemoveTemp(temp);
  std::error_code ec;
  if (!fs::copy_file(backup, temp, fs::copy_options::overwrite_existing, ec) || ec) return false;
  // The copy is checked, never the backup itself, so a check cannot alter the backup.
  if (!FileIsSound(temp, files)) {
    RemoveTemp(temp);
    return false;
  }
  SyncFile(temp);
  fs::rename(temp, files.Main(), ec);
  return !ec;
}

// Takes the list by value because it sorts it. With ten keys the text names the first eight in
// order and ends in " and 2 more"; with eight or fewer there is no such ending.
std::string NameKeys(std::vector<std::string> keys) {
  std::sort(keys.begin(), keys.end());
  std::string text;
  for (size_t i = 0; i < keys.size() && i < kNamedKeys; ++i) {
    if (i) text += ", ";
    text += "\"" + keys[i] + "\"";
  }
  if (keys.size() > kNamedKeys) text += " and " + std::to_string(keys.size() - kNamedKeys) + " more";
  return text;
}

std::string UnsavedLine(const std::vector<std::string>& keys) {
  return "could not save " + std::to_string(keys.size()) + " settings: " + NameKeys(keys);
}

// Clears away folders, dangling links and the like that hold the name of a side file, where SQLite
// needs a regular file. Missing entries and regular files are left alone, as those may hold
// commits not yet copied into the database.
void StoreRecovery::SetAsideOddSideFiles() const {
  const fs::path file = _files.Main();
  std::error_code ec;
  for (const char* suffix : kSidecars) {
    const fs::path side = file.string() + suffix;
    const EntryKind kind = Inspect(side);
    if (kind.missing || kind.file) continue;
    const std::string target = AsideName(file) + suffix;
    fs::rename(side, target, ec);
    if (ec) LogError(kTag, side.string() + " is " + kind.what + " and could not be moved aside (" + ec.message() + ")");
    else LogWarning(kTag, side.string() + " was " + kind.what + "; moved it to " + target);
  }
}

// Opens the database for writing and repairs what it can on the way. A result of Damaged is
// handled inside, so the caller sees Ok, with `db` open and `loaded` filled, or Failed with the
// reason in `detail`.
LoadOutcome StoreRecovery::OpenRecovering(ValueMap& loaded) const {
  const fs::path file = _files.Main();
  LoadOutcome outcome;
  const EntryKind kind = Inspect(file);
  // Not opened at all: it goes straight to the damage branch below, which moves it aside.
  if (!kind.missing && !kind.file) {
    outcome.result = LoadResult::Damaged;
    outcome.detail = "it is " + kind.what;
  } else if (kind.missing || kind.size == 0) {
    // Missing or empty: the backup, if it holds settings, is all that is left of them.
    const std::optional<size_t> rows = BackupRows(_files);
    if (rows && *rows > 0) {
      std::vector<std::string> sidecars;
      std::string moveError;
      std::optional<std::string> moved;
      // An empty string means there was nothing to move, unlike no value, which means the move
      // failed and rules out the restore.
      if (kind.missing && !Exists(file.string() + "-wal") && !Exists(file.string() + "-shm")) moved = std::string();
      else moved = MoveAside(file, sidecars, moveError);
      if (moved && RestoreBackup(_files)) {
        std::string line = "settings file " + file.string() + (kind.missing ? " was missing" : " was empty");
        if (!moved->empty()) line += "; moved it to " + DescribeMove(*moved, sidecars);
        LogError(kTag, line + "; restored the last backup");
      }
    }
    outcome = OpenAndLoad(file.string(), loaded, _files);
  } else {
    outcome = OpenAndLoad(file.string(), loaded, _files);
  }

  if (outcome.result == LoadResult::Ok && loaded.empty()) {
    // A file with no settings while the backup holds some: emptied by something other than the game.
    const std::optional<size_t> rows = BackupRows(_files);
    if (rows && *rows > 0) {
      // The connection holds the file's lock and must be closed before the file is renamed.
      // Resetting `outcome` also drops the pointer to it.
      sqlite3_close_v2(outcome.db);
      outcome = {};
      outcome.result = LoadResult::Damaged;
      outcome.detail = "it holds no settings, the backup holds " + std::to_string(*rows);
    }
  }

  if (outcome.result == LoadResult::Damaged) {
    const std::string what = outcome.detail;
    std::vector<std::string> sidecars;
    std::string moveError;
    std::optional<std::string> moved = MoveAside(file, sidecars, moveError);
    if (!moved) {
      outcome.result = LoadResult::Failed;
      outcome.detail = "it is damaged (" + what + ") and could not be moved aside (" + moveError + ")";
    } else {
      const std::string where = DescribeMove(*moved, sidecars);
      const bool restored = RestoreBackup(_files);
      // A read that broke off partway may have left rows here, and they must not mix with those of
      // the restored file.
      loaded.clear();
      outcome = OpenAndLoad(file.string(), loaded, _files);
      if (outcome.result == LoadResult::Ok) {
        LogError(kTag, "settings file " + file.string() + " was damaged (" + what + "); moved it to " + where + "; " +
                           (restored ? "restored the last backup" : "no usable backup, starting with empty settings"));
      } else {
        // A second failure is reported as Failed whatever its kind, so recovery runs once and
        // cannot loop. The old `detail` is read into the new text before it is replaced.
        outcome.result = LoadResult::Failed;
        outcome.detail = "it was damaged (" + what + "); moved it to " + where + "; could not start a new one (" +
                         outcome.detail + ")";
      }
    }
  }
  return outcome;
}

// Tries three sources in turn: the database opened normally for reading, the same file as a
// snapshot without locks, then the backup. `loaded` is emptied between tries so that it holds rows
// of one source. The returned text is meant for a log line.
std::string StoreRecovery::ReadWhatIsLeft(ValueMap& loaded, std::vector<std::string>& converted) const {
  const fs::path file = _files.Main();
  loaded.clear();
  std::string source = "nothing could be read";
  LoadOutcome read = OpenAndLoad(file.string(), loaded, _files, OpenMode::Read);
  if (read.result != LoadResult::Ok) {
    loaded.clear();
    read = OpenAndLoad(file.string(), loaded, _files, OpenMode::Snapshot);
  }
  if (read.result == LoadResult::Ok) {
    source = "read " + std::to_string(loaded.size()) + " settings from it";
  } else {
    loaded.clear();
    read = OpenAndLoad(_files.BackupFile().string(), loaded, _files, OpenMode::Snapshot);
    if (read.result == LoadResult::Ok) source = "read " + std::to_string(loaded.size()) + " settings from the backup";
    else loaded.clear();
  }
  converted = std::move(read.converted);
  return source;
}

// Folds the pending changes into `loaded` and returns those the database still has to take. No
// value means there was no readable pending file; an empty map means it was read but changed
// nothing. `pendingKeys` receives the keys read from it, including those whose merge left the
// value as it was.
std::optional<ChangeMap> StoreRecovery::MergePending(ValueMap& loaded, std::vector<std::string>& pendingKeys) const {
  const fs::path pending = _files.dir / kPendingName;
  const EntryKind kind = Inspect(pending);
  if (kind.missing) return std::nullopt;
  ChangeMap changes;
  std::vector<std::string> skipped;
  std::error_code ec;
  if (!kind.file || !ReadPending(pending, _files, changes, skipped)) {
    LogError(kTag, "the settings left from the last session in " + pending.string() + " are unreadable; ignored");
    // Moved out of the way, so the next start does not stumble over the same file and a new one
    // can be written under the name.
    fs::rename(pending, AsideName(pending), ec);
    return std::nullopt;
  }
  if (!skipped.empty())
    LogWarning(kTag, "skipped " + std::to_string(skipped.size()) + " rows of " + pending.string() +
                         " that hold no value the game writes: " + NameKeys(skipped));
  ChangeMap merged;
  for (const auto& [key, later] : changes) {
    auto it = loaded.find(key);
    const Value& earlier = it == loaded.end() ? Value{} : it->second.value;
    Value kept = MergeValues(_files.Rule(key).merge, earlier, later);
    // Nothing to write when the merge gives back the earlier value, for example when a deletion
    // meets a key that is not there: both sides are then empty.
    if (kept == earlier) continue;
    loaded[key].value = kept;  // a deletion leaves an empty node, as DeleteKey does
    merged.emplace(key, std::move(kept));
  }
  pendingKeys.clear();
  for (const auto& [key, value] : changes) pendingKeys.push_back(key);
  return merged;
}

// `rows` holds pointers to values in `changes`, `older` and `merged`, so these maps must outlive
// the write, and an element of `merged` must stay in place while others are added.
void StoreRecovery::KeepPending(const ChangeMap& changes, const std::string& why) const {
  std::vector<std::string> keys;
  Rows rows;
  for (const auto& [key, value] : changes) {
    keys.push_back(key);
    rows.emplace_back(key, &value);
  }
  const fs::path pending = _files.dir / kPendingName;
  // A pending file from before holds older changes: each key keeps what its rule says of the
  // two (a best that was higher then stays), and the keys only it holds stay as they are.
  ChangeMap older, merged;
  std::vector<std::string> skipped;
  if (Inspect(pending).file && ReadPending(pending, _files, older, skipped)) {
    for (auto& row : rows) {
      auto it = older.find(std::string(row.first));
      if (it == older.end()) continue;
      Value& kept = merged[it->first];
      kept = MergeValues(_files.Rule(it->first).merge, it->second, *row.second);
      row.second = &kept;
    }
    // Only keys absent from `changes` are added here; the shared ones were merged above, so no key
    // appears twice.
    for (const auto& [key, value] : older)
      if (!changes.count(key)) rows.emplace_back(key, &value);
  }
  std::string error;
  const std::string line = "settings file " + _files.Main().string() + " did not take the last changes (" + why +
                           "); " + UnsavedLine(keys);
  if (WriteNewFile(_files, _files.dir / kPendingTemp, pending, kCreateChanges, "changes", rows, error))
    LogError(kTag, line + "; kept them in " + pending.string() + " for the next start");
  else LogError(kTag, line + "; could not keep them aside either (" + error + ")");
}

// `rows` must be the full set of settings, because the new file holds nothing else. On failure the
// line has been logged already; on success `line` ends in "; " and is left for the caller to
// finish and log.
bool StoreRecovery::ReplaceWithFresh(const std::string& reason, const Rows& rows, const std::vector<std::string>& keys,
                                     std::string& line) const {
  const fs::path file = _files.Main();
  std::vector<std::string> sidecars;
  std::string error;
  std::optional<std::string> moved = MoveAside(file, sidecars, error);
  line = "settings file " + file.string() + " was found damaged while the game ran (" + reason + "); ";
  if (!moved) {
    LogError(kTag, line + "could not move it aside (" + error + "); " + UnsavedLine(keys));
    return false;
  }
  // The move also succeeds when there was nothing to move, so the line mentions it only if
  // something arrived there.
  if (Exists(*moved) || !sidecars.empty()) line += "moved it to " + DescribeMove(*moved, sidecars) + "; ";
  if (!WriteNewFile(_files, _files.dir / kFreshTemp, file, kCreatePrefs, "prefs", rows, error)) {
    LogError(kTag, line + "could not write a fresh one (" + error + "); " + UnsavedLine(keys));
    return false;
  }
  return true;
}

// Opens the database anew for one last write. Each way this can fail sets `why` and falls through
// to KeepPending, which stores the changes for the next start.
void StoreRecovery::SaveAtExit(const ChangeMap& changes) const {
  ValueMap scratch;
  std::string why;
  if (Inspect(_files.Main()).file || !Exists(_files.Main())) {
    LoadOutcome o = OpenAndLoad(_files.Main().string(), scratch, _files);
    if (o.result == LoadResult::Ok) {
      ChangeMap merged;
      // Merged against the values just read from the file, not written over them, so a key's rule
      // also decides here. An empty result becomes a deletion in ApplyChanges.
      for (const auto& [key, value] : changes) {
        auto it = scratch.find(key);
        merged.emplace(key, MergeValues(_files.Rule(key).merge, it == scratch.end() ? Value{} : it->second.value, value));
      }
      const int rc = ApplyChanges(o.db, merged);
      // The error text comes from the connection, so it is fetched before the close. The close in
      // turn comes before the pending file is removed, as closing the last connection copies the
      // -wal into the database.
      why = rc == SQLITE_OK ? "" : ErrorText(o.db, rc);
      sqlite3_close_v2(o.db);
      if (rc == SQLITE_OK) {
        LogInfo(kTag, "saved the " + std::to_string(changes.size()) + " settings changed in this session at exit");
        // What an earlier session left aside was read at Open and is among them.
        std::error_code ec;
        // A pending file left here would be merged again at the next start, over newer values. The
        // folder is synced only if there was something to remove.
        if (fs::remove(_files.dir / kPendingName, ec)) SyncFile(_files.dir);
        return;
      }
    } else {
      why = o.detail;
    }
  } else {
    why = "it is not a file";
  }
  KeepPending(changes, why);
}

// Updates `loaded` whether or not the write succeeds, so the session sees the merged values either
// way. A map that is not empty holds changes the database did not take; the caller has to pass
// them on to be written.
ChangeMap StoreRecovery::ApplyPending(sqlite3* db, ValueMap& loaded, std::vector<std::string>& pendingKeys) const {
  ChangeMap retry;
  std::optional<ChangeMap> changes = MergePending(loaded, pendingKeys);
  if (!changes) return retry;
  const int rc = ApplyChanges(db, *changes);
  if (rc == SQLITE_OK) {
    LogInfo(kTag, "saved " + std::to_string(changes->size()) + " settings left from the last session");
  } else {
    // The writer tries them again with the first changes of this session.
    LogWarning(kTag, "could not save the " + std::to_string(changes->size()) +
                         " settings left from the last session yet (" + ErrorText(db, rc) + ")");
    retry = std::move(*changes);
  }
  std::error_code ec;
  fs::remove(_files.dir / kPendingName, ec);
  SyncFile(_files.dir);
  return retry;
}

}  // namespace eng::storage
