#pragma once
/// The writer: owns the connection to the settings file once Open has loaded it, commits the
/// batches of changes the game hands over, checks the file and backs it up. With a thread, all of
/// that runs on the writer's own thread ("orv-store"), which sleeps until there is work; without,
/// the game thread does it through the ...Here() calls. Every other call is the game thread's.
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/store/internal/StoreFile.h"

namespace eng::storage {

class StoreWriter {
 public:
  /// Takes over `db`; starts the writer thread when `threaded`.
  StoreWriter(sqlite3* db, Files files, bool threaded);
  /// Stops the thread if it still runs (without a last backup) and closes the connection.
  ~StoreWriter();
  StoreWriter(const StoreWriter&) = delete;
  StoreWriter& operator=(const StoreWriter&) = delete;

  /// The buffer the next hand-over (or inline commit) takes: the game fills it with one change per
  /// key.
  Batch& Next() { return _next; }

  // With a thread.
  /// The writer has taken every batch handed over (it may still be committing the last).
  bool CanHandOver() const;
  /// Hands Next() over and wakes the writer if it sleeps.
  void HandOver();
  /// Hands Next() over and returns once the writer has committed everything handed over.
  void HandOverAndWait();
  /// Hands Next() over with a check and backup of the file, and returns once both are done.
  void BackupAndWait();
  /// Hands Next() over with a backup to take and returns at once. False (nothing done) when the
  /// writer is idle with its file lost: the caller takes the waiting path, which rescues it.
  bool StartBackup();
  /// Hands Next() over, has the writer commit it (and, when `finish`, check the file and back it
  /// up) and waits for the thread to end. The writer stays for its report.
  void Stop(bool finish);
  /// Changes handed over and not yet taken.
  size_t Handed() const;

  // Without a thread: the same work on the calling thread.
  /// Commits Next(), after whatever an earlier failed commit left.
  void CommitHere();
  /// Checks the file and backs it up.
  void BackupHere();

  /// The file was found damaged, removed or replaced: nothing more is written to it.
  bool Lost() const { return _lost; }
  const std::string& LostReason() const { return _lostReason; }
  bool HasUnsaved() const { return !_retry.empty(); }
  /// The changes a failed commit left, last one per key.
  const ChangeMap& Unsaved() const { return _retry; }
  const std::string& LastError() const { return _lastError; }

 private:
  /// Identifies the file a path names, to notice when it is removed or replaced under an open
  /// connection (whose writes would then reach no file anybody reads).
  struct FileId {
    unsigned long long dev = 0, ino = 0;
    bool known = false;
    static FileId Of(const fs::path& p);
    bool operator==(const FileId&) const = default;
  };

  void Main();
  /// Queues Next() and takes back a spare buffer; caller holds `_mutex`. True when the writer
  /// sleeps and must be woken.
  bool HandOverLocked();
  void WaitDone(std::unique_lock<std::mutex>& held, uint64_t target);

  void Commit(const std::vector<Batch>& batches);
  bool Check();
  void Backup();
  void Rollback();
  int CountRows();
  int Apply(const std::vector<Batch>& batches);
  int Write(std::string_view key, const Value& value);
  void Lose(std::string reason);

  // The connection: the writer thread's while it runs, the game thread's otherwise.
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

  // Game thread only.
  Batch _next;

  // Shared with the writer thread, under `_mutex`.
  mutable std::mutex _mutex;
  std::condition_variable _wake;  // game -> writer
  std::condition_variable _done;  // writer -> game
  std::vector<Batch> _handed;     // oldest first
  std::vector<Batch> _spare;      // emptied buffers coming back from the writer
  uint64_t _handedSeq = 0;
  uint64_t _doneSeq = 0;
  bool _backupWanted = false;
  bool _stopping = false;
  bool _asleep = false;  // the writer waits for work: whoever hands some over wakes it

  std::thread _thread;
};

}  // namespace eng::storage
