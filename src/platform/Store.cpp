#include "platform/Store.h"

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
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

#if defined(__unix__) || defined(__APPLE__)
#include <fcntl.h>
#include <unistd.h>
#endif

#include "platform/Log.h"

namespace fs = std::filesystem;

namespace eng {
namespace {

constexpr std::string_view kTag = "store";
constexpr const char* kFileName = "prefs.sqlite3";
constexpr const char* kBackupName = "prefs.backup.sqlite3";
constexpr const char* kBackupTemp = "prefs.backup.sqlite3.tmp";
constexpr const char* kRestoreTemp = "prefs.restore.tmp";
constexpr const char* kSidecars[] = {"-wal", "-shm"};
constexpr int kBusyTimeoutMs = 2000;

// Index order matters: it is the type tag used everywhere below. An empty value means "no value":
// a deleted key in memory, a delete in a queued change.
using Value = std::variant<std::monostate, int, float, std::string>;

struct Entry {
  Value value;
  bool dirty = false;  // changed this frame, listed in Impl::dirty
};

struct KeyHash {
  using is_transparent = void;
  size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
};
// Nodes of an unordered_map never move, so a queued change can view its key; see PurgeDeleted().
using ValueMap = std::unordered_map<std::string, Entry, KeyHash, std::equal_to<>>;

/// One key's change in a frame's batch: its new value and its key, a view of the characters the map
/// node owns (a view rather than the node's string, so the writer keeps off the node's cache lines).
struct Op {
  std::string_view key;
  Value value;
};
using Batch = std::vector<Op>;

bool IsDamage(int rc) {
  rc &= 0xff;
  return rc == SQLITE_CORRUPT || rc == SQLITE_NOTADB;
}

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

/// Closes a connection to a damaged file without checkpointing, so its -wal stays as it was.
void CloseUntouched(sqlite3* db) {
  if (!db) return;
  sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  sqlite3_close_v2(db);
}

enum class LoadResult { Ok, Damaged, Failed };

struct LoadOutcome {
  LoadResult result = LoadResult::Failed;
  std::string detail;
  sqlite3* db = nullptr;  // open and ready for the writer when result is Ok
};

/// Opens the settings file, checks it, sets it up for the writer and reads every row into `out`.
LoadOutcome OpenAndLoad(const std::string& path, ValueMap& out) {
  LoadOutcome o;
  sqlite3* db = nullptr;
  auto fail = [&](int rc) {
    o.detail = ErrorText(db, rc);
    o.result = IsDamage(rc) ? LoadResult::Damaged : LoadResult::Failed;
    if (o.result == LoadResult::Damaged) CloseUntouched(db);
    else sqlite3_close_v2(db);
    return o;
  };
  int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                           nullptr);
  if (rc != SQLITE_OK) return fail(rc);
  sqlite3_busy_timeout(db, kBusyTimeoutMs);

  // Check before anything writes to the file, so a damaged file is set aside exactly as found.
  std::string problem;
  rc = QuickCheck(db, problem);
  if (rc != SQLITE_OK) {
    o.detail = problem;
    o.result = IsDamage(rc) ? LoadResult::Damaged : LoadResult::Failed;
    if (o.result == LoadResult::Damaged) CloseUntouched(db);
    else sqlite3_close_v2(db);
    return o;
  }

  {
    Statement st;
    rc = st.Prepare(db, "PRAGMA journal_mode=WAL");
    if (rc != SQLITE_OK) return fail(rc);
    rc = sqlite3_step(st.stmt);
    if (rc != SQLITE_ROW) return fail(rc);
    const auto* mode = reinterpret_cast<const char*>(sqlite3_column_text(st.stmt, 0));
    if (!mode || std::string_view(mode) != "wal")
      LogWarning(kTag, std::string("settings file is not in WAL mode (") + (mode ? mode : "?") + ")");
  }
  rc = sqlite3_exec(db,
                    "PRAGMA synchronous=NORMAL;"
                    "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, value ANY NOT NULL)"
                    " STRICT, WITHOUT ROWID;",
                    nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) return fail(rc);

  Statement st;
  rc = st.Prepare(db, "SELECT key, value FROM prefs");
  if (rc != SQLITE_OK) return fail(rc);
  while ((rc = sqlite3_step(st.stmt)) == SQLITE_ROW) {
    const auto* k = reinterpret_cast<const char*>(sqlite3_column_text(st.stmt, 0));
    std::string key(k ? k : "", static_cast<size_t>(sqlite3_column_bytes(st.stmt, 0)));
    switch (sqlite3_column_type(st.stmt, 1)) {
      case SQLITE_INTEGER: {
        sqlite3_int64 v = sqlite3_column_int64(st.stmt, 1);
        v = std::clamp<sqlite3_int64>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
        out[std::move(key)].value.emplace<int>(static_cast<int>(v));
        break;
      }
      case SQLITE_FLOAT:
        out[std::move(key)].value.emplace<float>(static_cast<float>(sqlite3_column_double(st.stmt, 1)));
        break;
      case SQLITE_TEXT: {
        const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st.stmt, 1));
        out[std::move(key)].value.emplace<std::string>(t ? t : "",
                                                       static_cast<size_t>(sqlite3_column_bytes(st.stmt, 1)));
        break;
      }
      default:  // blobs are not something the game writes; leave them be
        break;
    }
  }
  if (rc != SQLITE_DONE) return fail(rc);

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

/// Renames the damaged file and whichever of its -wal/-shm files exist to
/// "<file>.damaged-<UTC stamp>" (+ the same suffix). All or nothing: a partial move is undone.
/// Returns the new main name and the suffixes moved along with it.
std::optional<std::string> MoveAside(const fs::path& file, std::vector<std::string>& movedSidecars,
                                     std::string& error) {
  const std::string base = file.string() + ".damaged-" + UtcStamp();
  std::string target = base;
  for (int n = 2; Exists(target) || Exists(target + "-wal") || Exists(target + "-shm"); ++n)
    target = base + "-" + std::to_string(n);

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
  if (!move(file, target)) return std::nullopt;
  movedSidecars.clear();
  for (const char* suffix : kSidecars) {
    fs::path side = file.string() + suffix;
    if (!Exists(side)) continue;
    if (!move(side, target + suffix)) return std::nullopt;
    movedSidecars.emplace_back(suffix);
  }
  return target;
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

/// Checks a standalone file with quick_check on a connection of its own.
bool FileIsSound(const fs::path& p) {
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(p.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
  bool ok = false;
  if (rc == SQLITE_OK) {
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    std::string problem;
    ok = QuickCheck(db, problem) == SQLITE_OK;
  }
  if (ok) sqlite3_close_v2(db);
  else CloseUntouched(db);
  return ok;
}

/// Puts a copy of the backup in place of the (already moved) settings file if the backup is sound.
bool RestoreBackup(const fs::path& dir, const fs::path& file) {
  const fs::path backup = dir / kBackupName;
  if (!Exists(backup)) return false;
  const fs::path temp = dir / kRestoreTemp;
  std::error_code ec;
  fs::remove(temp, ec);
  for (const char* suffix : kSidecars) fs::remove(temp.string() + suffix, ec);
  if (!fs::copy_file(backup, temp, fs::copy_options::overwrite_existing, ec) || ec) return false;
  // The copy is checked, never the backup itself, so a check cannot alter the backup.
  if (!FileIsSound(temp)) {
    fs::remove(temp, ec);
    for (const char* suffix : kSidecars) fs::remove(temp.string() + suffix, ec);
    return false;
  }
  SyncFile(temp);
  fs::rename(temp, file, ec);
  return !ec;
}

/// The writer thread's side: owns the connection once Open has loaded the file.
class DiskWriter {
 public:
  DiskWriter(sqlite3* db, fs::path dir) : _db(db), _dir(std::move(dir)) {}
  DiskWriter(const DiskWriter&) = delete;
  DiskWriter& operator=(const DiskWriter&) = delete;
  ~DiskWriter() {
    _upsert.Finalize();
    _delete.Finalize();
    if (_lost) CloseUntouched(_db);
    else sqlite3_close_v2(_db);
  }

  /// Commits the batches (oldest first), after whatever an earlier failed commit left, in one
  /// transaction.
  void Commit(const std::vector<Batch>& batches) {
    if (_lost) return;
    int rc = Apply(batches);
    if (rc == SQLITE_OK) {
      if (_failing) LogInfo(kTag, "settings are being saved again");
      _failing = false;
      _retry.clear();
      return;
    }
    if (!sqlite3_get_autocommit(_db)) sqlite3_exec(_db, "ROLLBACK", nullptr, nullptr, nullptr);
    if (IsDamage(rc)) {
      Lose("saving settings", rc);
      _retry.clear();
      return;
    }
    if (!_failing)
      LogWarning(kTag, "could not save settings (" + ErrorText(_db, rc) + "); will try again with the next changes");
    _failing = true;
    // Keep the last change of each key, with its own copy of the key: the map may drop a deleted
    // key's node once this batch is done.
    for (const Batch& batch : batches)
      for (const Op& op : batch) _retry.insert_or_assign(std::string(op.key), op.value);
  }

  /// VACUUM INTO a temp name, check it, then rename it over the backup (atomic replace).
  void Backup() {
    if (_lost) return;
    const fs::path temp = _dir / kBackupTemp;
    const fs::path backup = _dir / kBackupName;
    std::error_code ec;
    fs::remove(temp, ec);  // left by a backup that was cut short
    Statement st;
    int rc = st.Prepare(_db, "VACUUM INTO ?1");
    if (rc == SQLITE_OK) {
      const std::string name = temp.string();
      sqlite3_bind_text(st.stmt, 1, name.c_str(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
      rc = sqlite3_step(st.stmt);
      if (rc == SQLITE_DONE) rc = SQLITE_OK;
    }
    if (rc != SQLITE_OK) {
      std::string why = ErrorText(_db, rc);
      fs::remove(temp, ec);
      if (IsDamage(rc)) Lose("taking a backup", rc);
      else LogWarning(kTag, "could not back up settings (" + why + ")");
      return;
    }
    if (!FileIsSound(temp)) {
      fs::remove(temp, ec);
      LogWarning(kTag, "settings backup failed its check; the previous backup is kept");
      return;
    }
    SyncFile(temp);
    fs::rename(temp, backup, ec);
    if (ec) {
      LogWarning(kTag, "could not replace settings backup (" + ec.message() + ")");
      fs::remove(temp, ec);
      return;
    }
    SyncFile(_dir);
  }

 private:
  static constexpr bool SkippableRowError(int rc) {
    rc &= 0xff;
    return rc == SQLITE_TOOBIG || rc == SQLITE_CONSTRAINT || rc == SQLITE_MISMATCH || rc == SQLITE_RANGE;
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
    rc = sqlite3_exec(_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return rc;
    for (const auto& [key, value] : _retry)
      if ((rc = Write(key, value)) != SQLITE_OK) return rc;
    for (const Batch& batch : batches)
      for (const Op& op : batch)
        if ((rc = Write(op.key, op.value)) != SQLITE_OK) return rc;
    return sqlite3_exec(_db, "COMMIT", nullptr, nullptr, nullptr);
  }

  int Write(std::string_view key, const Value& value) {
    sqlite3_stmt* s = value.index() == 0 ? _delete.stmt : _upsert.stmt;
    sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    if (const int* i = std::get_if<int>(&value)) sqlite3_bind_int(s, 2, *i);
    else if (const float* f = std::get_if<float>(&value)) sqlite3_bind_double(s, 2, static_cast<double>(*f));
    else if (const std::string* t = std::get_if<std::string>(&value))
      sqlite3_bind_text(s, 2, t->data(), static_cast<int>(t->size()), SQLITE_STATIC);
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

  void Lose(const char* during, int rc) {
    _lost = true;
    LogError(kTag, std::string("settings file ") + (_dir / kFileName).string() + " was found damaged while " +
                       during + " (" + ErrorText(_db, rc) +
                       "); changes are kept in memory for this session and the file is set aside at the next start");
  }

  sqlite3* _db;
  fs::path _dir;
  Statement _upsert;
  Statement _delete;
  std::unordered_map<std::string, Value> _retry;  // changes a failed commit left, last one per key
  bool _failing = false;
  bool _warnedRow = false;
  bool _lost = false;
};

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
  bool onDisk = false;  // a file is open: a writer thread runs, or `inlineDisk` is set
  bool warnedNan = false;
  StoreOptions options;
  std::thread writer;

  // Inline policy (game thread only): the connection, and when it last committed.
  std::unique_ptr<DiskWriter> inlineDisk;
  double lastCommit = 0;

  // Shared with the writer thread, under `mutex`.
  std::mutex mutex;
  std::condition_variable wake;  // game -> writer
  std::condition_variable done;  // writer -> game
  std::vector<Batch> handed;     // oldest first
  std::vector<Batch> spare;      // emptied buffers coming back from the writer
  uint64_t handedSeq = 0;
  uint64_t doneSeq = 0;
  bool backupWanted = false;
  bool stopping = false;
  bool asleep = false;  // the writer waits for work: whoever hands some over wakes it

  template <class T>
  const T* Find(std::string_view key) const {
    auto it = values.find(key);
    return it == values.end() ? nullptr : std::get_if<T>(&it->second.value);
  }

  /// The key's slot, created if needed and marked changed for this frame.
  Value& Touch(std::string_view key) {
    auto it = values.find(key);
    if (it == values.end()) it = values.try_emplace(std::string(key)).first;
    MarkDirty(*it);
    return it->second.value;
  }

  void MarkDirty(ValueMap::value_type& node) {
    if (onDisk && !node.second.dirty) {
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

  void WaitDone(std::unique_lock<std::mutex>& lock, uint64_t target) {
    done.wait(lock, [&] { return doneSeq >= target; });
  }

  /// Drops the nodes of deleted keys. Only when the writer holds no batch, since batches point at
  /// the keys of these nodes.
  void PurgeDeleted() {
    std::erase_if(values, [](const auto& node) { return node.second.value.index() == 0 && !node.second.dirty; });
  }

  double Now() const { return options.clock ? options.clock() : SteadySeconds(); }

  /// Inline policy: commits every change since the last commit, one per key, in one transaction.
  void CommitInline() {
    if (dirty.empty()) return;
    FillNext();
    handed.push_back(std::move(next));
    inlineDisk->Commit(handed);
    next = std::move(handed.back());
    next.clear();
    handed.clear();
    lastCommit = Now();
    PurgeDeleted();
  }

  void WriterMain(sqlite3* db, fs::path dir) {
    DiskWriter disk(db, std::move(dir));
    std::vector<Batch> work;
    std::unique_lock lock(mutex);
    // Sleeps until there is work: EndFrame, Flush, Backup and Close wake it. Waking a sleeping
    // thread costs the game thread a few microseconds in a frame that writes (the game writes in
    // few frames); in exchange the writer never runs while there is nothing to commit.
    auto hasWork = [&] { return stopping || !handed.empty() || backupWanted; };
    for (;;) {
      while (!hasWork()) {
        asleep = true;
        wake.wait(lock);
      }
      asleep = false;
      if (handed.empty() && !backupWanted) break;  // stopping, nothing left
      work.swap(handed);
      const bool doBackup = std::exchange(backupWanted, false);
      const uint64_t target = handedSeq;
      lock.unlock();
      if (!work.empty()) disk.Commit(work);
      for (Batch& batch : work) batch.clear();
      if (doBackup) disk.Backup();
      lock.lock();
      for (Batch& batch : work)
        if (spare.size() < kSpareBatches) spare.push_back(std::move(batch));
      work.clear();
      doneSeq = target;
      done.notify_all();
    }
  }
};

Store::Store() : _impl(std::make_unique<Impl>()) {}

Store::~Store() { Close(); }

bool Store::Open(const std::string& dataDir, StoreOptions options) {
  Close();
  Impl& d = *_impl;
  d.options = std::move(options);
  d.values.clear();
  d.dirty.clear();

  const fs::path dir(dataDir);
  std::error_code ec;
  if (dataDir.empty()) ec = std::make_error_code(std::errc::invalid_argument);
  else fs::create_directories(dir, ec);
  if (ec || !fs::is_directory(dir)) {
    LogError(kTag, "cannot use data folder \"" + dataDir + "\" (" +
                       (ec ? ec.message() : std::string("not a folder")) + "); settings are kept in memory only");
    return false;
  }
  const fs::path file = dir / kFileName;

  ValueMap loaded;
  LoadOutcome outcome = OpenAndLoad(file.string(), loaded);
  if (outcome.result == LoadResult::Damaged) {
    const std::string what = outcome.detail;
    std::vector<std::string> sidecars;
    std::string moveError;
    std::optional<std::string> moved = MoveAside(file, sidecars, moveError);
    if (!moved) {
      LogError(kTag, "settings file " + file.string() + " is damaged (" + what + ") and could not be moved aside (" +
                         moveError + "); settings are kept in memory only");
      return false;
    }
    std::string where = *moved;
    if (!sidecars.empty()) {
      where += " (with";
      for (const auto& s : sidecars) where += " " + s;
      where += ")";
    }
    const bool restored = RestoreBackup(dir, file);
    loaded.clear();
    outcome = OpenAndLoad(file.string(), loaded);
    if (outcome.result != LoadResult::Ok) {
      LogError(kTag, "settings file " + file.string() + " was damaged (" + what + "); moved it to " + where +
                         "; could not start a new one (" + outcome.detail + "); settings are kept in memory only");
      return false;
    }
    LogError(kTag, "settings file " + file.string() + " was damaged (" + what + "); moved it to " + where + "; " +
                       (restored ? "restored the last backup" : "no usable backup, starting with empty settings"));
  } else if (outcome.result == LoadResult::Failed) {
    LogError(kTag, "cannot open settings file " + file.string() + " (" + outcome.detail +
                       "); settings are kept in memory only");
    return false;
  }

  d.values = std::move(loaded);
  d.path = file.string();
  d.handedSeq = d.doneSeq = 0;
  d.stopping = d.backupWanted = false;
  d.handed.clear();
  d.onDisk = true;
  if (d.options.commit == CommitPolicy::Inline) {
    d.inlineDisk = std::make_unique<DiskWriter>(outcome.db, dir);
    d.lastCommit = d.Now();
  } else {
    d.writer = std::thread(&Impl::WriterMain, &d, outcome.db, dir);
  }
  return true;
}

void Store::OpenInMemory() {
  Close();
  _impl->values.clear();
  _impl->dirty.clear();
}

void Store::Close() {
  Impl& d = *_impl;
  if (!d.onDisk) return;
  Flush();
  if (d.inlineDisk) {
    d.inlineDisk.reset();
  } else {
    {
      std::lock_guard lock(d.mutex);
      d.stopping = true;
    }
    d.wake.notify_one();
    d.writer.join();
  }
  d.onDisk = false;
  d.path.clear();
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
  if (!d.onDisk) {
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
  if (d.inlineDisk) {
    if (d.Now() - d.lastCommit >= d.options.inlineInterval) d.CommitInline();
    return;
  }
  d.FillNext();
  bool wakeWriter = false;
  {
    std::lock_guard lock(d.mutex);
    wakeWriter = d.HandOverLocked();
  }
  if (wakeWriter) d.wake.notify_one();
}

void Store::Flush() {
  Impl& d = *_impl;
  if (!d.onDisk) return;
  if (d.inlineDisk) {
    d.CommitInline();
    return;
  }
  d.FillNext();
  {
    std::unique_lock lock(d.mutex);
    const bool wakeWriter = d.HandOverLocked();
    const uint64_t target = d.handedSeq;
    if (d.doneSeq < target) {
      if (wakeWriter) d.wake.notify_one();
      d.WaitDone(lock, target);
    }
  }
  d.PurgeDeleted();  // the writer has let go of every batch
}

void Store::Backup() {
  Impl& d = *_impl;
  if (!d.onDisk) return;
  if (d.inlineDisk) {
    d.CommitInline();
    d.inlineDisk->Backup();
    return;
  }
  d.FillNext();
  {
    std::unique_lock lock(d.mutex);
    d.HandOverLocked();
    d.backupWanted = true;
    const uint64_t target = ++d.handedSeq;
    d.asleep = false;
    d.wake.notify_one();
    d.WaitDone(lock, target);
  }
  d.PurgeDeleted();
}

const std::string& Store::Path() const { return _impl->path; }


}  // namespace eng
