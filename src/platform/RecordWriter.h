#pragma once
/// Writes records of runs on a thread of its own, so that the frame loop never waits on the disk:
/// the game thread only hands over bytes. Files are appended to as blocks come, flushed to the
/// system after each one, so a kill loses at most the block being written. Where there are no
/// threads (the web build), each job is done at once on the caller's thread.
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

namespace eng {

class RecordWriter {
 public:
  RecordWriter();
  /// Writes what is queued, then stops its thread.
  ~RecordWriter();
  RecordWriter(const RecordWriter&) = delete;
  RecordWriter& operator=(const RecordWriter&) = delete;

  /// Starts the file at `path` afresh with `bytes` (its folder is made when missing).
  void Begin(std::string path, std::string bytes);
  /// Appends `bytes` to the file at `path`.
  void Append(std::string path, std::string bytes);
  /// Once everything before it is written, puts a copy of `from` in place of `to` (a whole new
  /// file, renamed over the old one, so `to` is never half written).
  void Copy(std::string from, std::string to);
  /// Returns once everything handed over so far is written.
  void Flush();
  /// Jobs handed over and not yet done.
  size_t queued() const;

 private:
  enum class Op { Begin, Append, Copy };
  struct Job {
    Op op;
    std::string path;
    std::string bytes;  // Copy: the source path
  };
  void Run();
  void Do(Job& job);
  void Push(Job job);
  void Warn(const std::string& path, const std::string& line);

  mutable std::mutex _mutex;
  std::condition_variable _wake;
  std::condition_variable _done;
  std::deque<Job> _jobs;
  size_t _busy = 0;
  bool _stop = false;
  // The file last written to stays open for the next block.
  std::string _openPath;
  std::FILE* _open = nullptr;
  // The file that last failed: a full disk says so once, not once a second.
  std::string _failed;
  std::thread _thread;
};

}  // namespace eng
