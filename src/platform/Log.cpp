/*
 * Sends each message to one process-wide sink, or to stderr while none is installed, under the
 * mutex that also guards swapping sinks.
 */
#include "Log.h"

#include <cstdio>
#include <mutex>

namespace eng {
namespace {

std::mutex& SinkMutex() {
  // Built on first use, so code running during static initialisation can log.
  static std::mutex m;
  return m;
}

LogSink& CurrentSink() {
  static LogSink sink;
  return sink;
}

const char* LevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Info: return "";
    case LogLevel::Warning: return "warning: ";
    case LogLevel::Error: return "error: ";
  }
  return "";
}

}  // namespace

LogSink SetLogSink(LogSink sink) {
  std::lock_guard lock(SinkMutex());
  LogSink previous = std::move(CurrentSink());
  CurrentSink() = std::move(sink);
  return previous;
}

void Log(LogLevel level, std::string_view tag, std::string_view message) {
  // Held while the sink runs and not recursive: a sink must not log or swap sinks.
  std::lock_guard lock(SinkMutex());
  if (CurrentSink()) {
    CurrentSink()(level, tag, message);
    return;
  }
  std::fprintf(stderr, "[%.*s] %s%.*s\n", static_cast<int>(tag.size()), tag.data(), LevelName(level),
               static_cast<int>(message.size()), message.data());
}

LogCapture::LogCapture() {
  _previous = SetLogSink([this](LogLevel level, std::string_view tag, std::string_view message) {
    _text += "[";
    _text += tag;
    _text += "] ";
    _text += LevelName(level);
    _text += message;
    _text += "\n";
  });
}

// Nested captures must end in reverse order, as each puts back the sink it found.
LogCapture::~LogCapture() { SetLogSink(std::move(_previous)); }

int LogCapture::Count(std::string_view needle) const {
  int n = 0;
  // Matches do not overlap: "aa" in "aaa" counts 1, since the search resumes at 2.
  for (size_t pos = _text.find(needle); pos != std::string::npos; pos = _text.find(needle, pos + needle.size())) n++;
  return n;
}

}  // namespace eng
