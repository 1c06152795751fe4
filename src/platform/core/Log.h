#pragma once
/// Engine log: one line per message, tagged with the subsystem that wrote it.
/// The sink is replaceable so tests can capture the warnings they expect.
#include <functional>
#include <mutex>
#include <string>
#include <string_view>

namespace eng {

enum class LogLevel { Info, Warning, Error };

/// Receives every log line; the default sink writes "[tag] message" to stderr. It is called with no
/// engine lock held, possibly from several threads at once (the store's writer logs too), each call
/// with one whole line; it may log itself (a line logged more than a few sinks deep goes to stderr).
using LogSink = std::function<void(LogLevel, std::string_view tag, std::string_view message)>;

/// Installs a sink and returns the previous one (pass nullptr to restore stderr). Returns once no
/// other thread is still inside the previous sink, so what it captured may be freed.
LogSink SetLogSink(LogSink sink);

void Log(LogLevel level, std::string_view tag, std::string_view message);
inline void LogInfo(std::string_view tag, std::string_view message) { Log(LogLevel::Info, tag, message); }
inline void LogWarning(std::string_view tag, std::string_view message) { Log(LogLevel::Warning, tag, message); }
inline void LogError(std::string_view tag, std::string_view message) { Log(LogLevel::Error, tag, message); }

/// The line a failed ENG_CHECK logs: `message (on "object")`, or the message alone when no object
/// is named.
void LogCheckFailed(std::string_view tag, std::string_view object, std::string_view message);

/// Captures log lines for the lifetime of the object (tests).
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;
  const std::string& Text() const { return _text; }
  int Count(std::string_view needle) const;
  void Clear();

 private:
  LogSink _previous;
  mutable std::mutex _mutex;  // lines may come from the store's writer thread
  std::string _text;
};

}  // namespace eng

/// The engine's defensive check: when `cond` is false, logs one warning line tagged `tag` naming
/// `object` (the name of the object concerned, or "" for none) and returns what follows `message`
/// (nothing in a void function), a safe default. `message` is only built when the check fails.
///
///   ENG_CHECK(owner, "ui", gameObject()->name, "a listener needs an owner", 0);
#define ENG_CHECK(cond, tag, object, message, ...)            \
  do {                                                        \
    if (!(cond)) [[unlikely]] {                               \
      ::eng::LogCheckFailed((tag), (object), (message));      \
      return __VA_ARGS__;                                     \
    }                                                         \
  } while (0)
