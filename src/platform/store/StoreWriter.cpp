#include "platform/store/internal/StoreWriter.h"

#include <utility>

#if defined(__linux__)
#include <pthread.h>
#endif
#if defined(__unix__) || defined(__APPLE__)
#include <sys/stat.h>
#endif

#include "platform/core/Log.h"
#include "platform/store/internal/StoreRecovery.h"

namespace eng::storage {
namespace {

constexpr size_t kSpareBatches = 8;

constexpr bool SkippableRowError(int rc) {
  rc &= 0xff;
  return rc == SQLITE_TOOBIG || rc == SQLITE_CONSTRAINT || rc == SQLITE_MISMATCH || rc == SQLITE_RANGE;
}

int Run(sqlite3_stmt* s) {
  const int rc = sqlite3_step(s);
  sqlite3_reset(s);
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

}  // namespace

StoreWriter::FileId StoreWriter::FileId::Of(const fs::path& p) {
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

StoreWriter::StoreWriter(sqlite3* db, Files files, bool threaded)
    : _db(db), _files(std::move(files)), _id(FileId::Of(_files.Main())) {
  if (threaded) _thread = std::thread(&StoreWriter::Main, this);
}

StoreWriter::~StoreWriter() {
  if (_thread.joinable()) Stop(false);
  _upsert.Finalize();
  _delete.Finalize();
  _begin.Finalize();
  _commit.Finalize();
  if (_lost) CloseUntouched(_db);
  else sqlite3_close_v2(_db);
}

// --- The game thread's side ----------------------------------------------------------------------

bool StoreWriter::HandOverLocked() {
  if (_next.empty()) return false;
  _handed.push_back(std::move(_next));
  _next.clear();
  if (!_spare.empty()) {
    _next = std::move(_spare.back());
    _spare.pop_back();
  }
  ++_handedSeq;
  return std::exchange(_asleep, false);
}

void StoreWriter::WaitDone(std::unique_lock<std::mutex>& held, uint64_t target) {
  _done.wait(held, [&] { return _doneSeq >= target; });
}

bool StoreWriter::CanHandOver() const {
  std::lock_guard held(_mutex);
  return _handed.empty();
}

void StoreWriter::HandOver() {
  bool wakeWriter = false;
  {
    std::lock_guard held(_mutex);
    wakeWriter = HandOverLocked();
  }
  if (wakeWriter) _wake.notify_one();
}

void StoreWriter::HandOverAndWait() {
  std::unique_lock held(_mutex);
  const bool wakeWriter = HandOverLocked();
  const uint64_t target = _handedSeq;
  if (_doneSeq < target) {
    if (wakeWriter) _wake.notify_one();
    WaitDone(held, target);
  }
}

void StoreWriter::BackupAndWait() {
  std::unique_lock held(_mutex);
  HandOverLocked();
  _backupWanted = true;
  const uint64_t target = ++_handedSeq;
  _asleep = false;
  _wake.notify_one();
  WaitDone(held, target);
}

bool StoreWriter::StartBackup() {
  std::lock_guard held(_mutex);
  // What an idle writer found is safe to read here: a file it lost is rescued at once, by the
  // waiting path.
  if (_doneSeq == _handedSeq && _lost) return false;
  HandOverLocked();
  _backupWanted = true;
  ++_handedSeq;
  _asleep = false;
  _wake.notify_one();
  return true;
}

void StoreWriter::Stop(bool finish) {
  {
    std::lock_guard held(_mutex);
    HandOverLocked();
    _backupWanted = finish;
    _stopping = true;
  }
  _wake.notify_one();
  _thread.join();
}

size_t StoreWriter::Handed() const {
  std::lock_guard held(_mutex);
  size_t n = 0;
  for (const Batch& b : _handed) n += b.size();
  return n;
}

void StoreWriter::CommitHere() {
  _handed.push_back(std::move(_next));
  Commit(_handed);
  _next = std::move(_handed.back());
  _next.clear();
  _handed.clear();
}

void StoreWriter::BackupHere() {
  if (Check()) Backup();
}

// --- The writer's work ---------------------------------------------------------------------------

void StoreWriter::Main() {
#if defined(__linux__)
  pthread_setname_np(pthread_self(), "orv-store");  // tools/store_writes.sh finds it by its name
#endif
  std::vector<Batch> work;
  std::unique_lock held(_mutex);
  // Sleeps until there is work: EndFrame, Flush, Backup and Close wake it. Waking a sleeping
  // thread costs the game thread a few microseconds in a frame that writes (the game writes in
  // few frames); in exchange the writer never runs while there is nothing to commit.
  auto hasWork = [&] { return _stopping || !_handed.empty() || _backupWanted; };
  for (;;) {
    while (!hasWork()) {
      _asleep = true;
      _wake.wait(held);
    }
    _asleep = false;
    work.swap(_handed);
    const bool doBackup = std::exchange(_backupWanted, false);
    const bool closing = _stopping;  // Close hands over all it has before it sets this
    const uint64_t target = _handedSeq;
    held.unlock();
    // Backups and Close also retry what an earlier commit could not save.
    if (!work.empty() || (HasUnsaved() && (doBackup || closing))) Commit(work);
    for (Batch& batch : work) batch.clear();
    if (doBackup && Check()) Backup();
    held.lock();
    for (Batch& batch : work)
      if (_spare.size() < kSpareBatches) _spare.push_back(std::move(batch));
    work.clear();
    _doneSeq = target;
    _done.notify_all();
    if (closing) break;
  }
}

/// Commits the batches (oldest first), after whatever an earlier failed commit left, in one
/// transaction. A full disk first gets the -wal's space back and tries again.
void StoreWriter::Commit(const std::vector<Batch>& batches) {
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
bool StoreWriter::Check() {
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
void StoreWriter::Backup() {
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

void StoreWriter::Rollback() {
  if (!sqlite3_get_autocommit(_db)) sqlite3_exec(_db, "ROLLBACK", nullptr, nullptr, nullptr);
}

int StoreWriter::CountRows() {
  Statement st;
  if (st.Prepare(_db, "SELECT count(*) FROM prefs") != SQLITE_OK || sqlite3_step(st.stmt) != SQLITE_ROW) return -1;
  return sqlite3_column_int(st.stmt, 0);
}

int StoreWriter::Apply(const std::vector<Batch>& batches) {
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

int StoreWriter::Write(std::string_view key, const Value& value) {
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

void StoreWriter::Lose(std::string reason) {
  _lost = true;
  _lostReason = std::move(reason);
}

}  // namespace eng::storage
