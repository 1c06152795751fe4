#include "platform/core/Log.h"

#include <atomic>
#include <cstdio>
#include <memory>
#include <thread>
#include <utility>

namespace eng {
namespace {

struct Sink {
  explicit Sink(LogSink f) : fn(std::move(f)) {}
  LogSink fn;
  std::atomic<int> calls{0};  // calls running now, on any thread
};

// The sink of the process: threads with no engine at hand (workers, the store's writer) log too.
// The mutex guards the pointer only: the sink itself is called with no lock held, so a sink that
// logs (or waits on a thread that logs) cannot deadlock.
struct SinkSlot {
  std::mutex mutex;
  std::shared_ptr<Sink> sink;
};
SinkSlot& TheSink() {
  static SinkSlot slot;
  return slot;
}

// The sinks this thread is inside, innermost last; deeper lines go to stderr, which also ends a
// sink that would log forever.
constexpr int kMaxDepth = 8;
struct Calling {
  const Sink* sinks[kMaxDepth] = {};
  int depth = 0;
};
thread_local Calling tCalling;

const char* LevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Info: return "";
    case LogLevel::Warning: return "warning: ";
    case LogLevel::Error: return "error: ";
  }
  return "";
}

void WriteStderr(LogLevel level, std::string_view tag, std::string_view message) {
  // One call per line: stdio keeps it whole against other threads' lines.
  std::fprintf(stderr, "[%.*s] %s%.*s\n", static_cast<int>(tag.size()), tag.data(), LevelName(level),
               static_cast<int>(message.size()), message.data());
}

}  // namespace

LogSink SetLogSink(LogSink sink) {
  std::shared_ptr<Sink> old;
  {
    std::lock_guard lock(TheSink().mutex);
    old = std::exchange(TheSink().sink, sink ? std::make_shared<Sink>(std::move(sink)) : nullptr);
  }
  if (!old) return {};
  // Wait for the other threads' calls into the old sink; this thread's own (a sink that swaps
  // sinks) are still on its stack, so the old sink is copied out rather than moved then.
  int mine = 0;
  for (int i = 0; i < tCalling.depth; i++) mine += tCalling.sinks[i] == old.get();
  while (old->calls.load(std::memory_order_acquire) > mine) std::this_thread::yield();
  if (mine) return old->fn;
  return std::move(old->fn);
}

void Log(LogLevel level, std::string_view tag, std::string_view message) {
  std::shared_ptr<Sink> sink;
  if (tCalling.depth < kMaxDepth) {
    std::lock_guard lock(TheSink().mutex);
    sink = TheSink().sink;
    if (sink) sink->calls.fetch_add(1, std::memory_order_relaxed);
  }
  if (!sink) {
    WriteStderr(level, tag, message);
    return;
  }
  tCalling.sinks[tCalling.depth++] = sink.get();
  sink->fn(level, tag, message);
  tCalling.depth--;
  sink->calls.fetch_sub(1, std::memory_order_release);
}

void LogCheckFailed(std::string_view tag, std::string_view object, std::string_view message) {
  std::string line(message);
  if (!object.empty()) {
    line += " (on \"";
    line += object;
    line += "\")";
  }
  LogWarning(tag, line);
}

LogCapture::LogCapture() {
  _previous = SetLogSink([this](LogLevel level, std::string_view tag, std::string_view message) {
    std::lock_guard lock(_mutex);
    _text += "[";
    _text += tag;
    _text += "] ";
    _text += LevelName(level);
    _text += message;
    _text += "\n";
  });
}

LogCapture::~LogCapture() { SetLogSink(std::move(_previous)); }

void LogCapture::Clear() {
  std::lock_guard lock(_mutex);
  _text.clear();
}

int LogCapture::Count(std::string_view needle) const {
  std::lock_guard lock(_mutex);
  int n = 0;
  for (size_t pos = _text.find(needle); pos != std::string::npos; pos = _text.find(needle, pos + needle.size())) n++;
  return n;
}

}  // namespace eng
