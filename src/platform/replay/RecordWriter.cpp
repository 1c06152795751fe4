#include "platform/replay/RecordWriter.h"

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <map>
#include <mutex>
#include <system_error>
#include <thread>

#include <unistd.h>

#include "platform/core/Log.h"
#include "platform/core/OwnFiles.h"
#include "platform/replay/RunRecord.h"

namespace eng {

// Shared with the writer's thread, so that a thread left behind at the end (stuck on a disk that
// does not answer) still has all it works on.
struct RecordWriter::State {
  enum class Op { Begin, Append, Close, Copy };
  struct Job {
    Op op;
    std::string path;
    std::string bytes;  // Copy: the source path
  };

  std::mutex mutex;
  std::condition_variable wake;
  std::condition_variable done;
  std::deque<Job> jobs;
  size_t busy = 0;
  bool stop = false;
  // The files begun and not closed; only the writer's thread touches them.
  std::map<std::string, std::FILE*> open;
  // The file that last failed: a full disk says so once, not once a second.
  std::string failed;

  ~State() {
    for (auto& [path, file] : open) std::fclose(file);
  }

  void Warn(const std::string& path, const std::string& line) {
    if (failed == path) return;
    failed = path;
    LogWarning("record", line);
  }

  void Run() {
    std::unique_lock lock(mutex);
    for (;;) {
      wake.wait(lock, [this] { return stop || !jobs.empty(); });
      if (jobs.empty()) return;  // stopping, and all is written
      Job job = std::move(jobs.front());
      jobs.pop_front();
      busy++;
      lock.unlock();
      Do(job);
      lock.lock();
      busy--;
      if (jobs.empty() && busy == 0) done.notify_all();
    }
  }

  void CloseFile(const std::string& path) {
    auto it = open.find(path);
    if (it == open.end()) return;
    std::fclose(it->second);
    open.erase(it);
  }

  void Do(Job& job) {
    namespace fs = std::filesystem;
    std::error_code ec;
    std::string why;
    switch (job.op) {
      case Op::Copy: {
        if (auto it = open.find(job.bytes); it != open.end()) std::fflush(it->second);
        std::string bytes;
        if (!ReadOwnFile(job.bytes, RunRecord::kMaxBytes, bytes, &why))
          Warn(job.path, "cannot keep \"" + job.path + "\": \"" + job.bytes + "\" " + why);
        else if (!ReplaceFile(job.path, bytes, &why))
          Warn(job.path, "cannot keep \"" + job.path + "\": " + why);
        return;
      }
      case Op::Close: CloseFile(job.path); return;
      case Op::Begin: {
        CloseFile(job.path);
        const fs::path folder = fs::path(job.path).parent_path();
        if (!folder.empty() && !fs::is_directory(folder, ec)) fs::create_directories(folder, ec);
        const int fd = CreateReplacing(job.path, &why);
        std::FILE* file = fd >= 0 ? fdopen(fd, "wb") : nullptr;
        if (!file) {
          if (fd >= 0) ::close(fd);
          Warn(job.path, why.empty() ? "cannot write \"" + job.path + "\"" : why);
          return;
        }
        open[job.path] = file;
        break;
      }
      case Op::Append: break;
    }
    auto it = open.find(job.path);
    if (it == open.end()) {
      Warn(job.path, "cannot write \"" + job.path + "\": it was not begun");
      return;
    }
    if (std::fwrite(job.bytes.data(), 1, job.bytes.size(), it->second) != job.bytes.size() ||
        std::fflush(it->second) != 0)
      Warn(job.path, "cannot write all of \"" + job.path + "\"");
    else if (failed == job.path)
      failed.clear();  // written again: a later failure is news
  }
};

namespace {

void Push(RecordWriter::State& s, RecordWriter::State::Job job) {
#if defined(__EMSCRIPTEN__)
  // A page has no threads: the job is done here, on the game's thread.
  s.Do(job);
  return;
#endif
  {
    std::lock_guard lock(s.mutex);
    s.jobs.push_back(std::move(job));
  }
  s.wake.notify_one();
}

}  // namespace

RecordWriter::RecordWriter() : _state(std::make_shared<State>()) {
#if !defined(__EMSCRIPTEN__)
  _thread = std::thread([state = _state] { state->Run(); });
#endif
}

RecordWriter::~RecordWriter() {
  {
    std::lock_guard lock(_state->mutex);
    _state->stop = true;
  }
  _state->wake.notify_all();
  // The thread holds the state too: one stuck on the disk finishes with it after this is gone.
  if (!_thread.joinable()) return;
  if (Flush()) _thread.join();
  else _thread.detach();
}

void RecordWriter::Begin(std::string path, std::string bytes) {
  Push(*_state, {State::Op::Begin, std::move(path), std::move(bytes)});
}
void RecordWriter::Append(std::string path, std::string bytes) {
  Push(*_state, {State::Op::Append, std::move(path), std::move(bytes)});
}
void RecordWriter::Close(std::string path) { Push(*_state, {State::Op::Close, std::move(path), {}}); }
void RecordWriter::Copy(std::string from, std::string to) { Push(*_state, {State::Op::Copy, std::move(to), std::move(from)}); }

bool RecordWriter::Flush(double maxSeconds) {
  std::unique_lock lock(_state->mutex);
  const bool done = _state->done.wait_for(lock, std::chrono::duration<double>(maxSeconds), [this] {
    return _state->jobs.empty() && _state->busy == 0;
  });
  if (!done) LogWarning("record", "records are still being written after " + std::to_string(maxSeconds) + " s; not waiting longer");
  return done;
}

size_t RecordWriter::queued() const {
  std::lock_guard lock(_state->mutex);
  return _state->jobs.size() + _state->busy;
}

}  // namespace eng
