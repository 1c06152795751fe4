#pragma once
/// Engine log: one line per message, tagged with the subsystem that wrote it.
/// The sink is replaceable so tests can capture the warnings they expect.
#include <functional>
#include <string>
#include <string_view>

namespace eng {

enum class LogLevel { Info, Warning, Error };

/// Receives every log line; the default sink writes "[tag] message" to stderr.
using LogSink = std::function<void(LogLevel, std::string_view tag, std::string_view message)>;

/// Installs a sink and returns the previous one (pass nullptr to restore stderr).
LogSink SetLogSink(LogSink sink);

void Log(LogLevel level, std::string_view tag, std::string_view message);
inline void LogInfo(std::string_view tag, std::string_view message) { Log(LogLevel::Info, tag, message); }
inline void LogWarning(std::string_view tag, std::string_view message) { Log(LogLevel::Warning, tag, message); }
inline void LogError(std::string_view tag, std::string_view message) { Log(LogLevel::Error, tag, message); }

/// Captures log lines for the lifetime of the object (tests).
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;
  const std::string& Text() const { return _text; }
  int Count(std::string_view needle) const;
  void Clear() { _text.clear(); }

 private:
  LogSink _previous;
  std::string _text;
};

}  // namespace eng

/// Logs a warning with the subsystem tag and returns `ret` when `cond` is false.
#define ENG_CHECK(cond, tag, message, ret)                  \
  do {                                                      \
    if (!(cond)) {                                          \
      ::eng::LogWarning((tag), (message));                  \
      return ret;                                           \
    }                                                       \
  } while (0)
