/*
 * Passes file jobs from the game's thread to a worker through a queue guarded by one mutex. Begin,
 * Append and Copy each become a Job for Push; Run takes them in order of arrival and carries them
 * out in Do without holding the lock, so callers can queue more during a slow write. The open file
 * and the last failed path have no lock of their own, because only the thread that runs Do touches
 * them until the destructor has joined it.
 */
#include "RecordWriter.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "Log.h"

namespace eng {

RecordWriter::RecordWriter() {
#if !defined(__EMSCRIPTEN__)
  _thread = std::thread([this] { Run(); });
#endif
}

RecordWriter::~RecordWriter() {
  {
    // Set under the lock, so the worker cannot miss it between testing its condition and going to
    // sleep.
    std::lock_guard lock(_mutex);
    _stop = true;
  }
  _wake.notify_all();
  if (_thread.joinable()) _thread.join();
  if (_open) std::fclose(_open);
}

void RecordWriter::Push(Job job) {
#if defined(__EMSCRIPTEN__)
  // A page has no threads: the job is done here, on the game's thread.
  Do(job);
  return;
#endif
  {
    std::lock_guard lock(_mutex);
    _jobs.push_back(std::move(job));
  }
  _wake.notify_one();
}

void RecordWriter::Begin(std::string path, std::string bytes) { Push({Op::Begin, std::move(path), std::move(bytes)}); }
void RecordWriter::Append(std::string path, std::string bytes) { Push({Op::Append, std::move(path), std::move(bytes)}); }
// The target goes into `path` and the source into `bytes`, the reverse of the parameter order.
void RecordWriter::Copy(std::string from, std::string to) { Push({Op::Copy, std::move(to), std::move(from)}); }

void RecordWriter::Flush() {
  std::unique_lock lock(_mutex);
  _done.wait(lock, [this] { return _jobs.empty() && _busy == 0; });
}

size_t RecordWriter::queued() const {
  std::lock_guard lock(_mutex);
  return _jobs.size() + _busy;
}

void RecordWriter::Run() {
  std::unique_lock lock(_mutex);
  for (;;) {
    _wake.wait(lock, [this] { return _stop || !_jobs.empty(); });
    // Tests the queue and not `_stop`, so jobs still queued at shutdown are done first.
    if (_jobs.empty()) return;  // stopping, and all is written
    Job job = std::move(_jobs.front());
    _jobs.pop_front();
    // Counts the job that has left the queue, or Flush would return while it is still being
    // written.
    _busy++;
    lock.unlock();
    Do(job);
    lock.lock();
    _busy--;
    if (_jobs.empty() && _busy == 0) _done.notify_all();
  }
}

void RecordWriter::Warn(const std::string& path, const std::string& line) {
  if (_failed == path) return;
  _failed = path;
  LogWarning("record", line);
}

void RecordWriter::Do(Job& job) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (job.op == Op::Copy) {
    if (_open && _openPath == job.bytes) std::fflush(_open);
    const std::string tmp = job.path + ".new";
    fs::copy_file(job.bytes, tmp, fs::copy_options::overwrite_existing, ec);
    if (!ec) fs::rename(tmp, job.path, ec);
    if (ec) {
      Warn(job.path, "cannot keep \"" + job.path + "\": " + ec.message());
      fs::remove(tmp, ec);
    }
    return;
  }
  // Begin reopens even the same path, to empty the file; Append reopens after a change of path or
  // a failed open.
  if (job.op == Op::Begin || _openPath != job.path || !_open) {
    if (_open) std::fclose(_open);
    _open = nullptr;
    _openPath = job.path;
    if (job.op == Op::Begin) {
      const fs::path folder = fs::path(job.path).parent_path();
      if (!folder.empty()) fs::create_directories(folder, ec);
    }
    _open = std::fopen(job.path.c_str(), job.op == Op::Begin ? "wb" : "ab");
    if (!_open) {
      Warn(job.path, "cannot write \"" + job.path + "\"");
      return;
    }
  }
  if (std::fwrite(job.bytes.data(), 1, job.bytes.size(), _open) != job.bytes.size() || std::fflush(_open) != 0)
    Warn(job.path, "cannot write all of \"" + job.path + "\"");
  else if (_failed == job.path)
    _failed.clear();  // written again: a later failure is news
}

}  // namespace eng
