#include "platform/store/internal/StoreFile.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>
#include <optional>

#if defined(__unix__) || defined(__APPLE__)
#include <fcntl.h>
#include <unistd.h>
#endif

#include "platform/core/Log.h"
#include "platform/core/Number.h"

namespace eng::storage {
namespace {

// SQLite's own side files of a database written in rollback mode (the temp files made here).
constexpr const char* kTempSidecars[] = {"-journal", "-wal", "-shm"};
constexpr int kJournalSizeLimit = 256 * 1024;
// 128 KB of small pages; each checkpoint writes the file's pages and waits for the disk twice, so
// the fewer, the less the store writes.
constexpr int kWalCheckpointPages = 256;
// The page size of a new settings file: SQLite's smallest.
constexpr int kPageSize = 512;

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

/// A path as the file part of an SQLite URI.
std::string UriPath(const std::string& path) {
  static constexpr char hex[] = "0123456789ABCDEF";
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

}  // namespace

bool IsDamage(int rc) {
  rc &= 0xff;
  return rc == SQLITE_CORRUPT || rc == SQLITE_NOTADB;
}

bool IsFull(int rc) { return (rc & 0xff) == SQLITE_FULL; }

std::string ErrorText(sqlite3* db, int rc) {
  if (db && sqlite3_errcode(db) == rc) return sqlite3_errmsg(db);
  return sqlite3_errstr(rc);
}

void BindValue(sqlite3_stmt* s, int index, const Value& value) {
  if (const int* i = std::get_if<int>(&value)) sqlite3_bind_int(s, index, *i);
  else if (const float* f = std::get_if<float>(&value)) sqlite3_bind_double(s, index, static_cast<double>(*f));
  else if (const std::string* t = std::get_if<std::string>(&value))
    sqlite3_bind_text(s, index, t->data(), static_cast<int>(t->size()), SQLITE_STATIC);
  else sqlite3_bind_null(s, index);
}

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

void CloseUntouched(sqlite3* db) {
  if (!db) return;
  sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  sqlite3_close_v2(db);
}

LoadOutcome OpenAndLoad(const std::string& path, ValueMap& out, const Files& files, OpenMode mode) {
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

bool WriteNewFile(const Files& files, const fs::path& temp, const fs::path& target, const char* create,
                  const char* table, const Rows& rows, std::string& error) {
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

}  // namespace eng::storage
