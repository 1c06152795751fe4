#include "platform/store/Store.h"

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <limits>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

#if defined(__linux__)
#include <pthread.h>
#endif
#if defined(__unix__) || defined(__APPLE__)
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "platform/core/Log.h"
#include "platform/core/Number.h"
#include "platform/store/DataFolderLock.h"
#include "platform/store/StoreRules.h"

namespace fs = std::filesystem;

namespace eng {
namespace {

constexpr std::string_view kTag = "store";
constexpr const char* kFileName = "prefs.sqlite3";
constexpr const char* kBackupName = "prefs.backup.sqlite3";
constexpr const char* kBackupTemp = "prefs.backup.sqlite3.tmp";
constexpr const char* kRestoreTemp = "prefs.restore.tmp";
constexpr const char* kFreshTemp = "prefs.fresh.tmp";
constexpr const char* kPendingName = "prefs.pending.sqlite3";
constexpr const char* kPendingTemp = "prefs.pending.sqlite3.tmp";
constexpr const char* kSidecars[] = {"-wal", "-shm"};
// SQLite's own side files of a database written in rollback mode (the temp files made here).
constexpr const char* kTempSidecars[] = {"-journal", "-wal", "-shm"};
constexpr int kJournalSizeLimit = 256 * 1024;
// 128 KB of small pages; each checkpoint writes the file's pages and waits for the disk twice, so
// the fewer, the less the store writes.
constexpr int kWalCheckpointPages = 256;
// The page size of a new settings file: SQLite's smallest.
constexpr int kPageSize = 512;
// How many keys a log line about unsaved settings names before it only counts the rest.
constexpr size_t kNamedKeys = 8;

constexpr const char* kCreatePrefs =
    "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, value ANY NOT NULL) STRICT, WITHOUT ROWID";
// The changes a session could not save: a NULL value is a deleted key.
constexpr const char* kCreateChanges =
    "CREATE TABLE changes(key TEXT PRIMARY KEY NOT NULL, value ANY) STRICT, WITHOUT ROWID";

// Index order matters: it is the type tag used everywhere below. An empty value means "no value":
// a deleted key in memory, a delete in a queued change.
using Value = StoredValue;

struct Entry {
  Value value;
  bool dirty = false;  // changed since the last hand-over, listed in Impl::dirty
};

struct KeyHash {
  using is_transparent = void;
  size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
};
// Nodes of an unordered_map never move, so a queued change can view its key; see PurgeDeleted().
using ValueMap = std::unordered_map<std::string, Entry, KeyHash, std::equal_to<>>;
// Changes with keys of their own, last one per key (an empty value deletes).
using ChangeMap = std::unordered_map<std::string, Value>;

/// One key's change in a batch: its new value and its key, a view of the characters the map node
/// owns (a view rather than the node's string, so the writer keeps off the node's cache lines).
struct Op {
  std::string_view key;
  Value value;
};
using Batch = std::vector<Op>;

bool IsDamage(int rc) {
  rc &= 0xff;
  return rc == SQLITE_CORRUPT || rc == SQLITE_NOTADB;
}

bool IsFull(int rc) { return (rc & 0xff) == SQLITE_FULL; }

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

std::string ErrorText(sqlite3* db, int rc) {
  if (db && sqlite3_errcode(db) == rc) return sqlite3_errmsg(db);
  return sqlite3_errstr(rc);
}

/// Binds a value (NULL for "no value") to parameter `index`.
void BindValue(sqlite3_stmt* s, int index, const Value& value) {
  if (const int* i = std::get_if<int>(&value)) sqlite3_bind_int(s, index, *i);
  else if (const float* f = std::get_if<float>(&value)) sqlite3_bind_double(s, index, static_cast<double>(*f));
  else if (const std::string* t = std::get_if<std::string>(&value))
    sqlite3_bind_text(s, index, t->data(), static_cast<int>(t->size()), SQLITE_STATIC);
  else sqlite3_bind_null(s, index);
}

/// Reads column `column` as a value; blobs (not something the game writes) and NULL read as none.
Value ColumnValue(sqlite3_stmt* s, int column) {
  switch (sqlite3_column_type(s, column)) {
    case SQLITE_INTEGER: {
      sqlite3_int64 v = sqlite3_column_int64(s, column);
      v = std::clamp<sqlite3_int64>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
      return static_cast<int>(v);
    }
    case SQLITE_FLOAT:
      return static_cast<float>(sqlite3_column_double(s, column));
    case SQLITE_TEXT: {
      const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(s, column));
      return std::string(t ? t : "", static_cast<size_t>(sqlite3_column_bytes(s, column)));
    }
    default:
      return std::monostate{};
  }
}

/// The value of a number key in the type its contract names, from any of SQLite's numeric forms or
/// number text (a hand edit, an older tool). Returns nothing when `raw` holds no number, or one the
/// type cannot hold; other keys, and values already of their type, are left to ColumnValue.
std::optional<Value> AsKeyType(KeyType type, sqlite3_value* raw) {
  if (type == KeyType::Any) return std::nullopt;
  const int stored = sqlite3_value_type(raw);
  if (stored != SQLITE_INTEGER && stored != SQLITE_FLOAT && stored != SQLITE_TEXT) return std::nullopt;
  if ((type == KeyType::Int && stored == SQLITE_INTEGER) || (type == KeyType::Float && stored == SQLITE_FLOAT))
    return std::nullopt;
  if (type == KeyType::NumberText && stored == SQLITE_TEXT) {
    const auto* t = reinterpret_cast<const char*>(sqlite3_value_text(raw));
    double parsed = 0;
    if (TryParseNumber(std::string_view(t ? t : "", static_cast<size_t>(sqlite3_value_bytes(raw))), parsed))
      return std::nullopt;  // already number text the game reads
  }
  // SQLite's own reading of numeric text (" 36036", "3.6036e4"); anything else is no number.
  sqlite3_value* copy = sqlite3_value_dup(raw);
  if (!copy) return std::nullopt;
  const int numeric = sqlite3_value_numeric_type(copy);
  const sqlite3_int64 whole = sqlite3_value_int64(copy);
  const double real = sqlite3_value_double(copy);
  sqlite3_value_free(copy);
  if (numeric != SQLITE_INTEGER && numeric != SQLITE_FLOAT) return std::nullopt;
  if (numeric == SQLITE_FLOAT && !std::isfinite(real)) return std::nullopt;
  switch (type) {
    case KeyType::Int: {
      const double v = numeric == SQLITE_INTEGER ? static_cast<double>(whole) : std::round(real);
      if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return std::nullopt;
      return Value(std::in_place_type<int>, numeric == SQLITE_INTEGER ? static_cast<int>(whole) : static_cast<int>(v));
    }
    case KeyType::Float: {
      const double v = numeric == SQLITE_INTEGER ? static_cast<double>(whole) : real;
      if (std::abs(v) > std::numeric_limits<float>::max()) return std::nullopt;
      return Value(std::in_place_type<float>, static_cast<float>(v));
    }
    case KeyType::NumberText:
      if (numeric == SQLITE_INTEGER) return Value(std::in_place_type<std::string>, std::to_string(whole));
      return Value(std::in_place_type<std::string>, FormatNumber(real));
    case KeyType::Any:
      break;
  }
  return std::nullopt;
}

/// Reads a row's value for `key` as the store keeps it: in its contract's type when it holds a
/// number in another form (`converted` is then set), as stored otherwise.
Value RowValue(sqlite3_stmt* s, int column, const KeyRule& rule, bool& converted) {
  if (std::optional<Value> typed = AsKeyType(rule.type, sqlite3_column_value(s, column))) {
    converted = true;
    return std::move(*typed);
  }
  converted = false;
  return ColumnValue(s, column);
}

std::string ColumnKey(sqlite3_stmt* s, int column) {
  const auto* k = reinterpret_cast<const char*>(sqlite3_column_text(s, column));
  return std::string(k ? k : "", static_cast<size_t>(sqlite3_column_bytes(s, column)));
}

/// Runs PRAGMA quick_check. Returns SQLITE_OK when the file is sound, SQLITE_CORRUPT (with the first
/// reported problem in `problem`) when the check finds damage, or the error the check itself hit.
int QuickCheck(sqlite3* db, std::string& problem) {
  Statement st;
  int rc = st.Prepare(db, "PRAGMA quick_check(1)");
  if (rc != SQLITE_OK) {
    problem = ErrorText(db, rc);
    return rc;
  }
  rc = sqlite3_step(st.stmt);
  if (rc != SQLITE_ROW) {
    problem = ErrorText(db, rc);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
  }
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st.stmt, 0));
  std::string first = text ? text : "";
  if (first == "ok") return SQLITE_OK;
  std::replace(first.begin(), first.end(), '\n', ' ');  // the report goes on one log line
  problem = first.empty() ? "quick_check failed" : first;
  return SQLITE_CORRUPT;
}

/// Checks that "prefs" is the table the store writes (or absent, to be made): two columns, the key
/// its primary key, STRICT and WITHOUT ROWID, no trigger on it. Anything else is damage: a view or
/// a table of another layout would take writes and give nothing back, or refuse them all. `fresh`
/// tells whether the table is still to be made.
int CheckLayout(sqlite3* db, std::string& problem, bool* fresh = nullptr) {
  Statement st;
  int rc = st.Prepare(db,
                      "SELECT (SELECT group_concat(type, ',') FROM sqlite_schema WHERE name = 'prefs' COLLATE NOCASE),"
                      " (SELECT group_concat(name || ':' || upper(type) || ':' || \"notnull\" || ':' || pk, ',')"
                      "   FROM pragma_table_info('prefs')),"
                      " (SELECT wr || ':' || strict FROM pragma_table_list('prefs')),"
                      " (SELECT count(*) FROM sqlite_schema WHERE type = 'trigger' AND tbl_name = 'prefs' COLLATE NOCASE)");
  if (rc != SQLITE_OK) {
    problem = ErrorText(db, rc);
    return rc;
  }
  rc = sqlite3_step(st.stmt);
  if (rc != SQLITE_ROW) {
    problem = ErrorText(db, rc);
    return rc;
  }
  auto text = [&](int column) {
    const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st.stmt, column));
    return std::string(t ? t : "");
  };
  const std::string kinds = text(0);
  if (fresh) *fresh = kinds.empty();
  if (kinds.empty()) return SQLITE_OK;  // no table yet: a new file
  if (kinds != "table") {
    problem = "\"prefs\" is a " + kinds + ", not the settings table";
    return SQLITE_CORRUPT;
  }
  if (text(1) != "key:TEXT:1:1,value:ANY:1:0" || text(2) != "1:1" || sqlite3_column_int(st.stmt, 3) != 0) {
    problem = "the settings table has another layout";
    return SQLITE_CORRUPT;
  }
  return SQLITE_OK;
}

/// The file's page size, 0 when it cannot be read.
int PageSize(sqlite3* db) {
  Statement st;
  if (st.Prepare(db, "PRAGMA page_size") != SQLITE_OK || sqlite3_step(st.stmt) != SQLITE_ROW) return 0;
  return sqlite3_column_int(st.stmt, 0);
}

/// Reads every row of "prefs" into `out`; the keys whose value was read into its contract's type
/// from another go to `converted` (they are written back in that type).
int ReadRows(sqlite3* db, ValueMap& out, const Files& files, std::vector<std::string>& converted) {
  Statement st;
  int rc = st.Prepare(db, "SELECT key, value FROM prefs");
  if (rc != SQLITE_OK) return rc;
  while ((rc = sqlite3_step(st.stmt)) == SQLITE_ROW) {
    std::string key = ColumnKey(st.stmt, 0);
    bool changed = false;
    Value v = RowValue(st.stmt, 1, files.Rule(key), changed);
    if (v.index() == 0) continue;
    if (changed) converted.push_back(key);
    out[std::move(key)].value = std::move(v);
  }
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

/// Closes a connection to a damaged file without checkpointing, so its -wal stays as it was.
void CloseUntouched(sqlite3* db) {
  if (!db) return;
  sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  sqlite3_close_v2(db);
}

/// A path as the file part of an SQLite URI.
std::string UriPath(const std::string& path) {
  static const char* hex = "0123456789ABCDEF";
  std::string out = "file:";
  for (unsigned char c : path) {
    if (std::isalnum(c) || c == '/' || c == '.' || c == '-' || c == '_' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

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
LoadOutcome OpenAndLoad(const std::string& path, ValueMap& out, const Files& files, OpenMode mode = OpenMode::Write) {
  LoadOutcome o;
  sqlite3* db = nullptr;
  auto fail = [&](int rc, std::string detail) {
    o.detail = std::move(detail);
    o.result = IsDamage(rc) ? LoadResult::Damaged : LoadResult::Failed;
    if (o.result == LoadResult::Damaged) CloseUntouched(db);
    else sqlite3_close_v2(db);
    return o;
  };
  int rc = SQLITE_OK;
  if (mode == OpenMode::Snapshot) {
    const std::string uri = UriPath(path) + "?immutable=1";
    rc = sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, files.Vfs());
  } else {
    const int flags = mode == OpenMode::Write ? SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE : SQLITE_OPEN_READONLY;
    rc = sqlite3_open_v2(path.c_str(), &db, flags | SQLITE_OPEN_NOMUTEX, files.Vfs());
  }
  if (rc != SQLITE_OK) return fail(rc, ErrorText(db, rc));
  sqlite3_busy_timeout(db, files.busyTimeoutMs);
  // The writer is the file's only user while the game runs (the folder is locked): it keeps the
  // file's lock from its first read on, and the -wal's index in its own memory, so no commit
  // writes a -shm or takes and lets go of locks. Set before the first read, or it has no effect.
  if (mode == OpenMode::Write && (rc = sqlite3_exec(db, "PRAGMA locking_mode=EXCLUSIVE", nullptr, nullptr, nullptr)) != SQLITE_OK)
    return fail(rc, ErrorText(db, rc));

  // Check before anything writes to the file, so a damaged file is set aside exactly as found.
  std::string problem;
  bool fresh = false;
  rc = QuickCheck(db, problem);
  if (rc == SQLITE_OK) rc = CheckLayout(db, problem, &fresh);
  if (rc != SQLITE_OK) return fail(rc, problem);

  if (mode != OpenMode::Write) {
    rc = sqlite3_table_column_metadata(db, nullptr, "prefs", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK && (rc = ReadRows(db, out, files, o.converted)) != SQLITE_OK) return fail(rc, ErrorText(db, rc));
    sqlite3_close_v2(db);
    o.result = LoadResult::Ok;
    return o;
  }

  // A file that does not hold the settings table yet has nothing to lose: it is set up (switched
  // to WAL, the table made) without waiting for the disk, which on a first start costs more than
  // everything else the store does. A cut in the middle leaves a file the next start sets aside.
  // Its pages are small: a commit of a few keys appends a page or two to the -wal, and the less
  // each page holds, the less a commit writes (the settings are a few kilobytes in all).
  if (fresh) {
    const std::string fresh_setup = "PRAGMA synchronous=OFF;PRAGMA page_size=" + std::to_string(kPageSize);
    if ((rc = sqlite3_exec(db, fresh_setup.c_str(), nullptr, nullptr, nullptr)) != SQLITE_OK)
      return fail(rc, ErrorText(db, rc));
  } else if (PageSize(db) > kPageSize) {
    // A file made with larger pages is rebuilt once with small ones. The rebuild goes through a
    // rollback journal, so a cut leaves the file as it was; one that fails (a full disk) leaves
    // it as it is, and it is tried again at the next start.
    const std::string rebuild = "PRAGMA journal_mode=DELETE;PRAGMA page_size=" + std::to_string(kPageSize) + ";VACUUM";
    if ((rc = sqlite3_exec(db, rebuild.c_str(), nullptr, nullptr, nullptr)) != SQLITE_OK)
      LogWarning(kTag, "could not rebuild settings file " + path + " with small pages (" + ErrorText(db, rc) + ")");
  }
  {
    Statement st;
    rc = st.Prepare(db, "PRAGMA journal_mode=WAL");
    if (rc != SQLITE_OK) return fail(rc, ErrorText(db, rc));
    rc = sqlite3_step(st.stmt);
    if (rc != SQLITE_ROW) return fail(rc, ErrorText(db, rc));
    const auto* journal = reinterpret_cast<const char*>(sqlite3_column_text(st.stmt, 0));
    if (!journal || std::string_view(journal) != "wal")
      LogWarning(kTag, std::string("settings file is not in WAL mode (") + (journal ? journal : "?") + ")");
  }
  // The -wal is checkpointed (on the writer thread, by the commit that passes the mark) long
  // before SQLite's 1000 pages, and the size limit gives its space back afterwards: a settings file
  // never sits on disk space that a full disk needs, and a checkpoint never finds the file holding
  // so little that copying the -wal in needs more room than the disk has.
  const std::string setup = "PRAGMA wal_autocheckpoint=" + std::to_string(kWalCheckpointPages) +
                            ";PRAGMA journal_size_limit=" + std::to_string(kJournalSizeLimit) + ";" + kCreatePrefs +
                            ";PRAGMA synchronous=NORMAL;";
  rc = sqlite3_exec(db, setup.c_str(), nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) return fail(rc, ErrorText(db, rc));
  if ((rc = ReadRows(db, out, files, o.converted)) != SQLITE_OK) return fail(rc, ErrorText(db, rc));

  o.result = LoadResult::Ok;
  o.db = db;
  return o;
}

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

bool Exists(const fs::path& p) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(p, ec));
}

/// What stands at a path where a settings file belongs.
struct EntryKind {
  bool missing = false;
  bool file = false;      // a regular file, or a link to one
  uintmax_t size = 0;     // of the file
  std::string what;       // otherwise: what it is, for the log
};

EntryKind Inspect(const fs::path& p) {
  EntryKind k;
  std::error_code ec;
  const fs::file_status own = fs::symlink_status(p, ec);
  if (ec || !fs::exists(own)) {
    k.missing = true;
    return k;
  }
  const bool link = fs::is_symlink(own);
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

/// A free name "<file>.damaged-<UTC stamp>[-n]" for `file` and its side files.
std::string AsideName(const fs::path& file) {
  const std::string base = file.string() + ".damaged-" + UtcStamp();
  std::string target = base;
  for (int n = 2; Exists(target) || Exists(target + "-wal") || Exists(target + "-shm"); ++n)
    target = base + "-" + std::to_string(n);
  return target;
}

/// Renames the damaged file and whichever of its -wal/-shm files exist to
/// "<file>.damaged-<UTC stamp>" (+ the same suffix). All or nothing: a partial move is undone.
/// Returns the new main name and the suffixes moved along with it. A missing main file moves only
/// the side files (the name returned is then the one they were given).
std::optional<std::string> MoveAside(const fs::path& file, std::vector<std::string>& movedSidecars,
                                     std::string& error) {
  const std::string target = AsideName(file);
  std::vector<std::pair<fs::path, fs::path>> done;
  auto move = [&](const fs::path& from, const fs::path& to) {
    std::error_code ec;
    fs::rename(from, to, ec);
    if (ec) {
      error = ec.message();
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

void SyncFile(const fs::path& p) {
#if defined(__unix__) || defined(__APPLE__)
  int fd = ::open(p.c_str(), O_RDONLY);
  if (fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
#else
  (void)p;
#endif
}

void RemoveTemp(const fs::path& temp) {
  std::error_code ec;
  fs::remove(temp, ec);
  for (const char* suffix : kTempSidecars) fs::remove(temp.string() + suffix, ec);
}

/// Checks a standalone file with quick_check on a connection of its own.
bool FileIsSound(const fs::path& p, const Files& files) {
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(p.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, files.Vfs());
  bool ok = false;
  if (rc == SQLITE_OK) {
    sqlite3_busy_timeout(db, files.busyTimeoutMs);
    std::string problem;
    ok = QuickCheck(db, problem) == SQLITE_OK;
  }
  if (ok) sqlite3_close_v2(db);
  else CloseUntouched(db);
  return ok;
}

/// How many settings the backup holds; nothing when there is no usable backup.
std::optional<size_t> BackupRows(const Files& files) {
  const fs::path backup = files.BackupFile();
  const EntryKind kind = Inspect(backup);
  if (!kind.file || kind.size == 0) return std::nullopt;
  ValueMap rows;
  if (OpenAndLoad(backup.string(), rows, files, OpenMode::Snapshot).result != LoadResult::Ok) return std::nullopt;
  return rows.size();
}

/// Puts a copy of the backup in place of the (already moved) settings file if the backup is sound.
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

/// Writes `rows` into table `table` (made with `create`) of a new file at `temp`, then renames it to
/// `target`: the target is the whole new file or left as it was.
bool WriteNewFile(const Files& files, const fs::path& temp, const fs::path& target, const char* create,
                  const char* table, const std::vector<std::pair<std::string_view, const Value*>>& rows,
                  std::string& error) {
  RemoveTemp(temp);
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(temp.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                           files.Vfs());
  const std::string setup = "PRAGMA page_size=" + std::to_string(kPageSize) + ";" + create + ";BEGIN";
  if (rc == SQLITE_OK) rc = sqlite3_exec(db, setup.c_str(), nullptr, nullptr, nullptr);
  if (rc == SQLITE_OK) {
    Statement insert;
    const std::string sql = std::string("INSERT OR REPLACE INTO ") + table + "(key, value) VALUES(?1, ?2)";
    rc = insert.Prepare(db, sql.c_str());
    for (const auto& [key, value] : rows) {
      if (rc != SQLITE_OK) break;
      sqlite3_bind_text(insert.stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
      BindValue(insert.stmt, 2, *value);
      rc = sqlite3_step(insert.stmt);
      sqlite3_reset(insert.stmt);
      if (rc == SQLITE_DONE) rc = SQLITE_OK;
    }
  }
  if (rc == SQLITE_OK) rc = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) error = ErrorText(db, rc);
  sqlite3_close_v2(db);
  if (rc != SQLITE_OK) {
    RemoveTemp(temp);
    return false;
  }
  SyncFile(temp);
  std::error_code ec;
  fs::rename(temp, target, ec);
  if (ec) {
    error = ec.message();
    RemoveTemp(temp);
    return false;
  }
  SyncFile(files.dir);
  return true;
}

/// "A, B, C and 4 more": the keys a log line names.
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

/// Identifies the file a path names, to notice when it is removed or replaced under an open
/// connection (whose writes would then reach no file anybody reads).
struct FileId {
  unsigned long long dev = 0, ino = 0;
  bool known = false;
  static FileId Of(const fs::path& p) {
    FileId id;
#if defined(__unix__) || defined(__APPLE__)
    struct stat st {};
    if (::stat(p.c_str(), &st) == 0) {
      id.dev = static_cast<unsigned long long>(st.st_dev);
      id.ino = static_cast<unsigned long long>(st.st_ino);
      id.known = true;
    }
#else
    (void)p;
#endif
    return id;
  }
  bool operator==(const FileId&) const = default;
};

/// The writer's side: owns the connection once Open has loaded the file. Used by the writer thread
/// while it runs, by the game thread otherwise.
class DiskWriter {
 public:
  DiskWriter(sqlite3* db, Files files) : _db(db), _files(std::move(files)), _id(FileId::Of(_files.Main())) {}
  DiskWriter(const DiskWriter&) = delete;
  DiskWriter& operator=(const DiskWriter&) = delete;
  ~DiskWriter() {
    _upsert.Finalize();
    _delete.Finalize();
    _begin.Finalize();
    _commit.Finalize();
    if (_lost) CloseUntouched(_db);
    else sqlite3_close_v2(_db);
  }

  /// Commits the batches (oldest first), after whatever an earlier failed commit left, in one
  /// transaction. A full disk first gets the -wal's space back and tries again.
  void Commit(const std::vector<Batch>& batches) {
    if (_lost) return;
    // Writes to a file that is no longer the one in place would reach nobody: the lock the
    // connection holds is on the file it opened, not on the name.
    if (const FileId now = FileId::Of(_files.Main()); _id.known && !(now == _id)) {
      Lose(now.known ? "the file was replaced by another" : "the file was removed");
      return;
    }
    int rc = Apply(batches);
    if (rc != SQLITE_OK && IsFull(rc)) {
      Rollback();
      // The -wal holds old copies of pages the file already has: a checkpoint that truncates it
      // frees that space, which is often all a full disk needs.
      sqlite3_wal_checkpoint_v2(_db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
      rc = Apply(batches);
    }
    if (rc == SQLITE_OK) {
      if (_failing) LogInfo(kTag, "settings are being saved again");
      if (!batches.empty() || !_retry.empty()) _backupCurrent = false;
      _failing = false;
      _retry.clear();
      return;
    }
    const std::string why = ErrorText(_db, rc);
    Rollback();
    // Keep the last change of each key, with its own copy of the key: the map may drop a deleted
    // key's node once this batch is done.
    for (const Batch& batch : batches)
      for (const Op& op : batch) _retry.insert_or_assign(std::string(op.key), op.value);
    if (IsDamage(rc)) {
      Lose("saving settings: " + why);
      return;
    }
    _lastError = why;
    if (!_failing)
      LogWarning(kTag, "could not save settings (" + why + "); will try again with the next changes");
    _failing = true;
  }

  /// Checks that the file is still the one opened and still sound. False (and lost from then on)
  /// when it is not.
  bool Check() {
    if (_lost) return false;
    const FileId now = FileId::Of(_files.Main());
    if (_id.known && !(now == _id)) {
      Lose(now.known ? "the file was replaced by another" : "the file was removed");
      return false;
    }
    // Pages cached from earlier reads would hide what is on disk now.
    sqlite3_db_release_memory(_db);
    std::string problem;
    const int rc = QuickCheck(_db, problem);
    if (IsDamage(rc)) {
      Lose(problem);
      return false;
    }
    return true;
  }

  /// VACUUM INTO a temp name, check it, then rename it over the backup (atomic replace). A backup
  /// that holds settings is never replaced by one that holds none, and a file that holds none is
  /// not backed up at all (a first start has nothing to keep). Nothing is done while the backup
  /// this writer took last is still in place and nothing was committed since.
  void Backup() {
    if (_lost) return;
    const fs::path temp = _files.dir / kBackupTemp;
    const fs::path backup = _files.BackupFile();
    if (_backupCurrent && FileId::Of(backup) == _backupId) return;
    RemoveTemp(temp);  // left by a backup that was cut short
    if (CountRows() == 0) {
      const std::optional<size_t> kept = BackupRows(_files);
      if (kept && *kept > 0) {
        if (!_warnedEmpty)
          LogWarning(kTag, "the settings file holds no settings; kept the backup, which holds " +
                               std::to_string(*kept));
        _warnedEmpty = true;
      }
      return;
    }
    Statement st;
    // The copy is synced once it is checked, below; SQLite need not wait for the disk while it
    // writes it. No commit runs on this connection meanwhile.
    sqlite3_exec(_db, "PRAGMA synchronous=OFF", nullptr, nullptr, nullptr);
    int rc = st.Prepare(_db, "VACUUM INTO ?1");
    if (rc == SQLITE_OK) {
      const std::string name = temp.string();
      sqlite3_bind_text(st.stmt, 1, name.c_str(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
      rc = sqlite3_step(st.stmt);
      if (rc == SQLITE_DONE) rc = SQLITE_OK;
    }
    const std::string why = rc == SQLITE_OK ? std::string() : ErrorText(_db, rc);
    st.Finalize();
    sqlite3_exec(_db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
      RemoveTemp(temp);
      if (IsDamage(rc)) Lose("taking a backup: " + why);
      else LogWarning(kTag, "could not back up settings (" + why + ")");
      return;
    }
    if (!FileIsSound(temp, _files)) {
      RemoveTemp(temp);
      LogWarning(kTag, "settings backup failed its check; the previous backup is kept");
      return;
    }
    SyncFile(temp);
    std::error_code ec;
    fs::rename(temp, backup, ec);
    if (ec) {
      LogWarning(kTag, "could not replace settings backup (" + ec.message() + ")");
      RemoveTemp(temp);
      return;
    }
    SyncFile(_files.dir);
    _backupId = FileId::Of(backup);
    _backupCurrent = _backupId.known;
  }

  bool Lost() const { return _lost; }
  const std::string& LostReason() const { return _lostReason; }
  bool HasUnsaved() const { return !_retry.empty(); }
  const ChangeMap& Unsaved() const { return _retry; }
  const std::string& LastError() const { return _lastError; }

 private:
  static constexpr bool SkippableRowError(int rc) {
    rc &= 0xff;
    return rc == SQLITE_TOOBIG || rc == SQLITE_CONSTRAINT || rc == SQLITE_MISMATCH || rc == SQLITE_RANGE;
  }

  void Rollback() {
    if (!sqlite3_get_autocommit(_db)) sqlite3_exec(_db, "ROLLBACK", nullptr, nullptr, nullptr);
  }

  static int Run(sqlite3_stmt* s) {
    const int rc = sqlite3_step(s);
    sqlite3_reset(s);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
  }

  int CountRows() {
    Statement st;
    if (st.Prepare(_db, "SELECT count(*) FROM prefs") != SQLITE_OK || sqlite3_step(st.stmt) != SQLITE_ROW) return -1;
    return sqlite3_column_int(st.stmt, 0);
  }

  int Apply(const std::vector<Batch>& batches) {
    int rc = SQLITE_OK;
    if (!_upsert.stmt) {
      rc = _upsert.Prepare(_db,
                           "INSERT INTO prefs(key, value) VALUES(?1, ?2)"
                           " ON CONFLICT(key) DO UPDATE SET value = excluded.value");
      if (rc != SQLITE_OK) return rc;
    }
    if (!_delete.stmt) {
      rc = _delete.Prepare(_db, "DELETE FROM prefs WHERE key = ?1");
      if (rc != SQLITE_OK) return rc;
    }
    if (!_begin.stmt && (rc = _begin.Prepare(_db, "BEGIN IMMEDIATE")) != SQLITE_OK) return rc;
    if (!_commit.stmt && (rc = _commit.Prepare(_db, "COMMIT")) != SQLITE_OK) return rc;
    if ((rc = Run(_begin.stmt)) != SQLITE_OK) return rc;
    for (const auto& [key, value] : _retry)
      if ((rc = Write(key, value)) != SQLITE_OK) return rc;
    for (const Batch& batch : batches)
      for (const Op& op : batch)
        if ((rc = Write(op.key, op.value)) != SQLITE_OK) return rc;
    return Run(_commit.stmt);
  }

  int Write(std::string_view key, const Value& value) {
    sqlite3_stmt* s = value.index() == 0 ? _delete.stmt : _upsert.stmt;
    sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    if (value.index() != 0) BindValue(s, 2, value);
    int rc = sqlite3_step(s);
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
    if (rc == SQLITE_DONE) return SQLITE_OK;
    if (SkippableRowError(rc)) {
      // One bad row must not cost the rest of the frame.
      if (!_warnedRow) LogWarning(kTag, "could not save setting \"" + std::string(key) + "\" (" + ErrorText(_db, rc) + ")");
      _warnedRow = true;
      return SQLITE_OK;
    }
    return rc;
  }

  void Lose(std::string reason) {
    _lost = true;
    _lostReason = std::move(reason);
  }

  sqlite3* _db;
  Files _files;
  FileId _id;
  // Prepared once, at the first commit.
  Statement _upsert;
  Statement _delete;
  Statement _begin;
  Statement _commit;
  ChangeMap _retry;  // changes a failed commit left, last one per key
  std::string _lastError;
  std::string _lostReason;
  bool _failing = false;
  bool _warnedRow = false;
  bool _warnedEmpty = false;
  bool _lost = false;
  bool _backupCurrent = false;  // the backup at _backupId holds what the file holds
  FileId _backupId;
};

/// Reads the changes a previous session left in the pending file, numbers in their key's type. A
/// row with no value stands for a deleted key, which only a key whose rule lets a deletion win can
/// be; such a row for any other key, a blob and a row without a key are nothing the store writes
/// (a planted or damaged file): they are left out and named in `skipped`.
bool ReadPending(const fs::path& pending, const Files& files, ChangeMap& out, std::vector<std::string>& skipped) {
  sqlite3* db = nullptr;
  const std::string uri = UriPath(pending.string()) + "?immutable=1";
  int rc = sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, files.Vfs());
  std::string problem;
  if (rc == SQLITE_OK) rc = QuickCheck(db, problem);
  if (rc == SQLITE_OK) {
    Statement st;
    rc = st.Prepare(db, "SELECT key, value FROM changes");
    while (rc == SQLITE_OK && (rc = sqlite3_step(st.stmt)) == SQLITE_ROW) {
      rc = SQLITE_OK;
      std::string key = ColumnKey(st.stmt, 0);
      const KeyRule rule = files.Rule(key);
      const int type = sqlite3_column_type(st.stmt, 1);
      if (sqlite3_column_type(st.stmt, 0) != SQLITE_TEXT || type == SQLITE_BLOB ||
          (type == SQLITE_NULL && rule.merge != MergeRule::Removable)) {
        skipped.push_back(std::move(key));
        continue;
      }
      bool converted = false;
      Value v = RowValue(st.stmt, 1, rule, converted);
      out.insert_or_assign(std::move(key), std::move(v));
    }
    if (rc == SQLITE_DONE) rc = SQLITE_OK;
  }
  sqlite3_close_v2(db);
  return rc == SQLITE_OK;
}

/// Applies `changes` to the file in one transaction.
int ApplyChanges(sqlite3* db, const ChangeMap& changes) {
  int rc = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) return rc;
  Statement upsert, remove;
  rc = upsert.Prepare(db, "INSERT INTO prefs(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = excluded.value");
  if (rc == SQLITE_OK) rc = remove.Prepare(db, "DELETE FROM prefs WHERE key = ?1");
  for (auto it = changes.begin(); rc == SQLITE_OK && it != changes.end(); ++it) {
    sqlite3_stmt* s = it->second.index() == 0 ? remove.stmt : upsert.stmt;
    sqlite3_bind_text(s, 1, it->first.data(), static_cast<int>(it->first.size()), SQLITE_STATIC);
    if (it->second.index() != 0) BindValue(s, 2, it->second);
    rc = sqlite3_step(s);
    sqlite3_reset(s);
    if (rc == SQLITE_DONE) rc = SQLITE_OK;
  }
  if (rc == SQLITE_OK) rc = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK && !sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
  return rc;
}

constexpr size_t kSpareBatches = 8;

double SteadySeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace

struct Store::Impl {
  // Game thread only.
  ValueMap values;
  std::vector<ValueMap::value_type*> dirty;  // keys changed since the last hand-over, each listed once
  Batch next;                                // buffer the next hand-over fills
  std::string path;
  Files files;
  bool onDisk = false;    // a file is open: `disk` is set, and a writer thread runs unless inline
  bool tracking = false;  // in memory only, but with a file to try at Close: changes stay listed
  bool folderInUse = false;
  bool warnedNan = false;
  StoreOptions options;
  DataFolderLock lock;
  std::unique_ptr<DiskWriter> disk;  // the writer thread's while it runs
  std::thread writer;

  // Game thread only: when the last commit (inline) or hand-over (writer thread) was made, and
  // whether the game asked for one at the end of this frame.
  double lastCommit = 0;
  bool saveNow = false;

  // Shared with the writer thread, under `mutex`.
  mutable std::mutex mutex;
  std::condition_variable wake;  // game -> writer
  std::condition_variable done;  // writer -> game
  std::vector<Batch> handed;     // oldest first
  std::vector<Batch> spare;      // emptied buffers coming back from the writer
  uint64_t handedSeq = 0;
  uint64_t doneSeq = 0;
  bool backupWanted = false;
  bool stopping = false;
  bool asleep = false;  // the writer waits for work: whoever hands some over wakes it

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

  /// Builds the next batch: one change per key, its value now. No lock needed.
  void FillNext() {
    next.reserve(dirty.size());
    for (ValueMap::value_type* node : dirty) {
      next.push_back(Op{node->first, node->second.value});
      node->second.dirty = false;
    }
    dirty.clear();
  }

  /// Queues the batch FillNext() built and takes back a spare buffer; caller holds `mutex`. True
  /// when the writer sleeps and must be woken (after the lock is let go).
  bool HandOverLocked() {
    if (next.empty()) return false;
    handed.push_back(std::move(next));
    next.clear();
    if (!spare.empty()) {
      next = std::move(spare.back());
      spare.pop_back();
    }
    ++handedSeq;
    return std::exchange(asleep, false);
  }

  void WaitDone(std::unique_lock<std::mutex>& held, uint64_t target) {
    done.wait(held, [&] { return doneSeq >= target; });
  }

  /// Drops the nodes of deleted keys. Only when the writer holds no batch, since batches point at
  /// the keys of these nodes.
  void PurgeDeleted() {
    std::erase_if(values, [](const auto& node) { return node.second.value.index() == 0 && !node.second.dirty; });
  }

  double Now() const { return options.clock ? options.clock() : SteadySeconds(); }

  /// Inline policy: commits every change since the last commit, one per key, in one transaction.
  void CommitInline(bool evenIfNothingNew = false) {
    if (dirty.empty() && !(evenIfNothingNew && disk->HasUnsaved())) return;
    FillNext();
    handed.push_back(std::move(next));
    disk->Commit(handed);
    next = std::move(handed.back());
    next.clear();
    handed.clear();
    lastCommit = Now();
    PurgeDeleted();
    if (options.committed && !disk->HasUnsaved()) options.committed();
  }

  void StartWriter(sqlite3* db) {
    disk = std::make_unique<DiskWriter>(db, files);
    handedSeq = doneSeq = 0;
    stopping = backupWanted = false;
    handed.clear();
    onDisk = true;
    lastCommit = Now();
    if (Threaded()) writer = std::thread(&Impl::WriterMain, this);
  }

  /// Hands over what is left and stops the writer after its last commit (and, when `finish`, a
  /// check of the file and a backup). The DiskWriter stays for its report.
  void StopWriter(bool finish) {
    if (!Threaded()) {
      CommitInline(true);
      if (finish && disk->Check()) disk->Backup();
    } else {
      FillNext();
      {
        std::lock_guard held(mutex);
        HandOverLocked();
        backupWanted = finish;
        stopping = true;
      }
      wake.notify_one();
      writer.join();
    }
    onDisk = false;
    PurgeDeleted();
  }

  void WriterMain() {
#if defined(__linux__)
    pthread_setname_np(pthread_self(), "orv-store");  // tools/store_writes.sh finds it by its name
#endif
    DiskWriter& w = *disk;
    std::vector<Batch> work;
    std::unique_lock held(mutex);
    // Sleeps until there is work: EndFrame, Flush, Backup and Close wake it. Waking a sleeping
    // thread costs the game thread a few microseconds in a frame that writes (the game writes in
    // few frames); in exchange the writer never runs while there is nothing to commit.
    auto hasWork = [&] { return stopping || !handed.empty() || backupWanted; };
    for (;;) {
      while (!hasWork()) {
        asleep = true;
        wake.wait(held);
      }
      asleep = false;
      work.swap(handed);
      const bool doBackup = std::exchange(backupWanted, false);
      const bool closing = stopping;  // Close hands over all it has before it sets this
      const uint64_t target = handedSeq;
      held.unlock();
      // Backups and Close also retry what an earlier commit could not save.
      if (!work.empty() || (w.HasUnsaved() && (doBackup || closing))) w.Commit(work);
      for (Batch& batch : work) batch.clear();
      if (doBackup && w.Check()) w.Backup();
      held.lock();
      for (Batch& batch : work)
        if (spare.size() < kSpareBatches) spare.push_back(std::move(batch));
      work.clear();
      doneSeq = target;
      done.notify_all();
      if (closing) break;
    }
  }

  /// Every setting held in memory, as rows to write.
  std::vector<std::pair<std::string_view, const Value*>> AllRows() const {
    std::vector<std::pair<std::string_view, const Value*>> rows;
    rows.reserve(values.size());
    for (const auto& [key, entry] : values)
      if (entry.value.index() != 0) rows.emplace_back(key, &entry.value);
    return rows;
  }

  /// The file was found damaged, removed or replaced while the game ran (the writer has stopped):
  /// sets it aside and writes the in-memory copy to a fresh file in its place. With `reopen`, the
  /// writer goes on on the fresh file.
  void Rescue(std::string reason, bool reopen) {  // by value: the DiskWriter that gave it goes first
    const fs::path file = files.Main();
    disk.reset();
    std::vector<std::string> sidecars;
    std::string error;
    std::optional<std::string> moved = MoveAside(file, sidecars, error);
    std::string line = "settings file " + file.string() + " was found damaged while the game ran (" + reason + "); ";
    if (!moved) {
      LogError(kTag, line + "could not move it aside (" + error + "); " + UnsavedLine(AllKeys()));
      return;
    }
    if (Exists(*moved) || !sidecars.empty()) line += "moved it to " + DescribeMove(*moved, sidecars) + "; ";
    if (!WriteNewFile(files, files.dir / kFreshTemp, file, kCreatePrefs, "prefs", AllRows(), error)) {
      LogError(kTag, line + "could not write a fresh one (" + error + "); " + UnsavedLine(AllKeys()));
      return;
    }
    for (ValueMap::value_type* node : dirty) node->second.dirty = false;
    dirty.clear();
    PurgeDeleted();
    line += "wrote the " + std::to_string(AllRows().size()) + " settings held in memory to a fresh file";
    if (!reopen) {
      LogError(kTag, line);
      return;
    }
    ValueMap scratch;
    LoadOutcome o = OpenAndLoad(file.string(), scratch, files);
    if (o.result != LoadResult::Ok) {
      LogError(kTag, line + "; could not open it again (" + o.detail + "); settings are kept in memory only");
      tracking = true;
      return;
    }
    LogError(kTag, line);
    StartWriter(o.db);
  }

  std::vector<std::string> AllKeys() const {
    std::vector<std::string> keys;
    for (const auto& [key, entry] : values)
      if (entry.value.index() != 0) keys.push_back(key);
    return keys;
  }

  static std::string UnsavedLine(const std::vector<std::string>& keys) {
    return "could not save " + std::to_string(keys.size()) + " settings: " + NameKeys(keys);
  }

  /// Keeps changes the file would not take in the pending file, which the next Open applies, and
  /// says in the log what could not be saved.
  void KeepPending(const ChangeMap& changes, const std::string& why) {
    std::vector<std::string> keys;
    std::vector<std::pair<std::string_view, const Value*>> rows;
    for (const auto& [key, value] : changes) {
      keys.push_back(key);
      rows.emplace_back(key, &value);
    }
    const fs::path pending = files.dir / kPendingName;
    // A pending file from before holds older changes: each key keeps what its rule says of the
    // two (a best that was higher then stays), and the keys only it holds stay as they are.
    ChangeMap older, merged;
    std::vector<std::string> skipped;
    if (Inspect(pending).file && ReadPending(pending, files, older, skipped)) {
      for (auto& row : rows) {
        auto it = older.find(std::string(row.first));
        if (it == older.end()) continue;
        Value& kept = merged[it->first];
        kept = MergeValues(files.Rule(it->first).merge, it->second, *row.second);
        row.second = &kept;
      }
      for (const auto& [key, value] : older)
        if (!changes.count(key)) rows.emplace_back(key, &value);
    }
    std::string error;
    const std::string line = "settings file " + files.Main().string() + " did not take the last changes (" + why +
                             "); " + UnsavedLine(keys);
    if (WriteNewFile(files, files.dir / kPendingTemp, pending, kCreateChanges, "changes", rows, error))
      LogError(kTag, line + "; kept them in " + pending.string() + " for the next start");
    else LogError(kTag, line + "; could not keep them aside either (" + error + ")");
  }

  /// In memory only, at Close: tries once more to save the session's changes to the file, each
  /// merged by its key's rule with what the file holds now.
  void SaveTracked() {
    ChangeMap changes;
    for (ValueMap::value_type* node : dirty) {
      changes.insert_or_assign(node->first, node->second.value);
      node->second.dirty = false;
    }
    dirty.clear();
    tracking = false;
    if (changes.empty()) return;
    ValueMap scratch;
    std::string why;
    if (Inspect(files.Main()).file || !Exists(files.Main())) {
      LoadOutcome o = OpenAndLoad(files.Main().string(), scratch, files);
      if (o.result == LoadResult::Ok) {
        ChangeMap merged;
        for (const auto& [key, value] : changes) {
          auto it = scratch.find(key);
          merged.emplace(key, MergeValues(files.Rule(key).merge, it == scratch.end() ? Value{} : it->second.value, value));
        }
        const int rc = ApplyChanges(o.db, merged);
        why = rc == SQLITE_OK ? "" : ErrorText(o.db, rc);
        sqlite3_close_v2(o.db);
        if (rc == SQLITE_OK) {
          LogInfo(kTag, "saved the " + std::to_string(changes.size()) + " settings changed in this session at exit");
          // What an earlier session left aside was read at Open and is among them.
          std::error_code ec;
          if (fs::remove(files.dir / kPendingName, ec)) SyncFile(files.dir);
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

  /// Reads what a previous session could not save and merges it into `loaded` (the pending changes
  /// are the later copy): returns the merged values that differ from `loaded`'s, or nothing when
  /// there is no pending file. An unreadable one is set aside.
  std::optional<ChangeMap> MergePending(ValueMap& loaded) {
    const fs::path pending = files.dir / kPendingName;
    const EntryKind kind = Inspect(pending);
    if (kind.missing) return std::nullopt;
    ChangeMap changes;
    std::vector<std::string> skipped;
    std::error_code ec;
    if (!kind.file || !ReadPending(pending, files, changes, skipped)) {
      LogError(kTag, "the settings left from the last session in " + pending.string() + " are unreadable; ignored");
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
      Value kept = MergeValues(files.Rule(key).merge, earlier, later);
      if (kept == earlier) continue;
      loaded[key].value = kept;  // a deletion leaves an empty node, as DeleteKey does
      merged.emplace(key, std::move(kept));
    }
    pendingKeys.clear();
    for (const auto& [key, value] : changes) pendingKeys.push_back(key);
    return merged;
  }

  /// Applies what a previous session could not save, on the connection Open has just made.
  void ApplyPending(sqlite3* db, ValueMap& loaded) {
    std::optional<ChangeMap> changes = MergePending(loaded);
    if (!changes) return;
    const int rc = ApplyChanges(db, *changes);
    if (rc == SQLITE_OK) {
      LogInfo(kTag, "saved " + std::to_string(changes->size()) + " settings left from the last session");
    } else {
      // The writer tries them again with the first changes of this session.
      LogWarning(kTag, "could not save the " + std::to_string(changes->size()) +
                           " settings left from the last session yet (" + ErrorText(db, rc) + ")");
      pendingRetry = std::move(*changes);
    }
    std::error_code ec;
    fs::remove(files.dir / kPendingName, ec);
    SyncFile(files.dir);
  }
  // The keys of the pending file Open merged in (in memory only, they are saved at Close).
  std::vector<std::string> pendingKeys;
  ChangeMap pendingRetry;
};

Store::Store() : _impl(std::make_unique<Impl>()) {}

Store::~Store() { Close(); }

bool Store::Open(const std::string& dataDir, StoreOptions options) {
  Close();
  Impl& d = *_impl;
  d.options = std::move(options);
  d.values.clear();
  d.dirty.clear();
  d.folderInUse = false;
  d.tracking = false;
  d.saveNow = false;
  d.pendingRetry.clear();
  d.pendingKeys.clear();
  d.lock.Release();

  const fs::path dir(dataDir);
  std::error_code ec;
  if (dataDir.empty()) ec = std::make_error_code(std::errc::invalid_argument);
  else fs::create_directories(dir, ec);
  if (ec || !fs::is_directory(dir)) {
    LogError(kTag, "cannot use data folder \"" + dataDir + "\" (" +
                       (ec ? ec.message() : std::string("not a folder")) + "); settings are kept in memory only");
    return false;
  }
  switch (d.lock.Acquire(dataDir)) {
    case DataFolderLock::Result::Held:
      break;
    case DataFolderLock::Result::InUse:
    case DataFolderLock::Result::Unsupported:
      // A folder that cannot be locked is not played on either: another game could write it at
      // the same time. The caller says so: it knows whom to name.
      d.folderInUse = true;
      return false;
  }
  d.files = Files{dir, d.options.vfs, d.options.busyTimeoutMs, d.options.rules};
  const Files& files = d.files;
  const fs::path file = files.Main();

  // Side files that are not files (a folder named like the -wal) would stop SQLite from opening
  // the settings at all; they hold nothing of the settings, so they alone are set aside.
  for (const char* suffix : kSidecars) {
    const fs::path side = file.string() + suffix;
    const EntryKind kind = Inspect(side);
    if (kind.missing || kind.file) continue;
    const std::string target = AsideName(file) + suffix;
    fs::rename(side, target, ec);
    if (ec) LogError(kTag, side.string() + " is " + kind.what + " and could not be moved aside (" + ec.message() + ")");
    else LogWarning(kTag, side.string() + " was " + kind.what + "; moved it to " + target);
  }

  ValueMap loaded;
  LoadOutcome outcome;
  const EntryKind kind = Inspect(file);
  if (!kind.missing && !kind.file) {
    outcome.result = LoadResult::Damaged;
    outcome.detail = "it is " + kind.what;
  } else if (kind.missing || kind.size == 0) {
    // Missing or empty: the backup, if it holds settings, is all that is left of them.
    const std::optional<size_t> rows = BackupRows(files);
    if (rows && *rows > 0) {
      std::vector<std::string> sidecars;
      std::string moveError;
      std::optional<std::string> moved;
      if (kind.missing && !Exists(file.string() + "-wal") && !Exists(file.string() + "-shm")) moved = std::string();
      else moved = MoveAside(file, sidecars, moveError);
      if (moved && RestoreBackup(files)) {
        std::string line = "settings file " + file.string() + (kind.missing ? " was missing" : " was empty");
        if (!moved->empty()) line += "; moved it to " + DescribeMove(*moved, sidecars);
        LogError(kTag, line + "; restored the last backup");
      }
    }
    outcome = OpenAndLoad(file.string(), loaded, files);
  } else {
    outcome = OpenAndLoad(file.string(), loaded, files);
  }

  if (outcome.result == LoadResult::Ok && loaded.empty()) {
    // A file with no settings while the backup holds some: emptied by something other than the game.
    const std::optional<size_t> rows = BackupRows(files);
    if (rows && *rows > 0) {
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
      const bool restored = RestoreBackup(files);
      loaded.clear();
      outcome = OpenAndLoad(file.string(), loaded, files);
      if (outcome.result == LoadResult::Ok) {
        LogError(kTag, "settings file " + file.string() + " was damaged (" + what + "); moved it to " + where + "; " +
                           (restored ? "restored the last backup" : "no usable backup, starting with empty settings"));
      } else {
        outcome.result = LoadResult::Failed;
        outcome.detail = "it was damaged (" + what + "); moved it to " + where + "; could not start a new one (" +
                         outcome.detail + ")";
      }
    }
  }

  if (outcome.result != LoadResult::Ok) {
    // Cannot write: play on what can be read, and try once more at Close.
    loaded.clear();
    std::string source = "nothing could be read";
    LoadOutcome read = OpenAndLoad(file.string(), loaded, files, OpenMode::Read);
    if (read.result != LoadResult::Ok) {
      loaded.clear();
      read = OpenAndLoad(file.string(), loaded, files, OpenMode::Snapshot);
    }
    if (read.result == LoadResult::Ok) {
      source = "read " + std::to_string(loaded.size()) + " settings from it";
    } else {
      loaded.clear();
      read = OpenAndLoad(files.BackupFile().string(), loaded, files, OpenMode::Snapshot);
      if (read.result == LoadResult::Ok) source = "read " + std::to_string(loaded.size()) + " settings from the backup";
      else loaded.clear();
    }
    LogError(kTag, "cannot open settings file " + file.string() + " (" + outcome.detail + "); " + source +
                       "; playing on the in-memory copy, settings are kept in memory only");
    // What an earlier session could not save counts all the same: it is played on, and saved
    // (or kept aside again, merged with this session's changes) at Close.
    d.pendingKeys.clear();
    d.MergePending(loaded);
    d.values = std::move(loaded);
    d.tracking = true;
    for (const std::string& key : d.pendingKeys) d.TouchExisting(key);
    for (const std::string& key : read.converted) d.TouchExisting(key);
    d.pendingKeys.clear();
    return false;
  }

  d.ApplyPending(outcome.db, loaded);
  d.values = std::move(loaded);
  d.path = file.string();
  d.StartWriter(outcome.db);
  if (!d.pendingRetry.empty()) {
    for (auto& [key, value] : d.pendingRetry) d.TouchExisting(key);
    d.pendingRetry.clear();
  }
  // Numbers found in another form go back in their own type with the first commit.
  for (const std::string& key : outcome.converted) d.TouchExisting(key);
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
    if (d.disk->Lost()) {
      d.Rescue(d.disk->LostReason(), false);
    } else if (d.disk->HasUnsaved()) {
      const ChangeMap unsaved = d.disk->Unsaved();
      const std::string why = d.disk->LastError();
      d.disk.reset();
      d.KeepPending(unsaved, why);
    }
    d.disk.reset();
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
  {
    // While the writer has not yet taken the last batch, this frame's changes stay listed with the
    // earlier ones, one per key: when frames outpace the disk, the queue does not grow.
    std::lock_guard held(d.mutex);
    if (!d.handed.empty()) return;
  }
  // Only this thread adds to `handed`: it is still empty below.
  d.saveNow = false;
  d.lastCommit = d.Now();
  d.FillNext();
  bool wakeWriter = false;
  {
    std::lock_guard held(d.mutex);
    wakeWriter = d.HandOverLocked();
  }
  if (wakeWriter) d.wake.notify_one();
}

void Store::SaveNow() { _impl->saveNow = true; }

void Store::Flush() {
  Impl& d = *_impl;
  if (!d.onDisk) return;
  if (!d.Threaded()) {
    d.CommitInline();
    return;
  }
  d.FillNext();
  {
    std::unique_lock held(d.mutex);
    const bool wakeWriter = d.HandOverLocked();
    const uint64_t target = d.handedSeq;
    if (d.doneSeq < target) {
      if (wakeWriter) d.wake.notify_one();
      d.WaitDone(held, target);
    }
  }
  d.PurgeDeleted();  // the writer has let go of every batch
}

void Store::Backup() {
  Impl& d = *_impl;
  if (!d.onDisk) return;
  if (!d.Threaded()) {
    d.CommitInline(true);
    if (d.disk->Check()) d.disk->Backup();
  } else {
    d.FillNext();
    std::unique_lock held(d.mutex);
    d.HandOverLocked();
    d.backupWanted = true;
    const uint64_t target = ++d.handedSeq;
    d.asleep = false;
    d.wake.notify_one();
    d.WaitDone(held, target);
  }
  d.PurgeDeleted();
  if (d.disk->Lost()) {
    // The writer is idle and its file is gone or damaged: replace the file with what memory holds.
    d.StopWriter(false);
    d.Rescue(d.disk->LostReason(), true);
  }
}

void Store::StartBackup() {
  Impl& d = *_impl;
  if (!d.onDisk) return;
  if (!d.Threaded()) {
    Backup();
    return;
  }
  {
    std::lock_guard held(d.mutex);
    // What an idle writer found is safe to read here: a file it lost is rescued at once, by the
    // waiting path.
    if (d.doneSeq != d.handedSeq || !d.disk->Lost()) {
      d.FillNext();
      d.HandOverLocked();
      d.backupWanted = true;
      ++d.handedSeq;
      d.asleep = false;
      d.wake.notify_one();
      return;
    }
  }
  Backup();
}

size_t Store::QueuedChanges() const {
  const Impl& d = *_impl;
  std::lock_guard held(d.mutex);
  size_t n = d.dirty.size();
  for (const Batch& b : d.handed) n += b.size();
  return n;
}

const std::string& Store::Path() const { return _impl->path; }

}  // namespace eng
