#pragma once
/// The device and the application: system language, opening addresses in the browser, the target
/// frame rate, keeping the screen awake, and focus.
#include <functional>
#include <string>
#include <vector>

namespace eng {

/// Opens addresses; the desktop backend uses SDL_OpenURL. Tests install their own so that no
/// browser is ever launched.
class UrlOpener {
 public:
  virtual ~UrlOpener() = default;
  virtual bool Open(const std::string& url) = 0;
};

class Application {
 public:
  /// The system's preferred language as an ISO 639 code ("en", "es", "zh"), with the region when
  /// known ("zh-TW"); "en" when the system says nothing.
  static std::string SystemLanguage();
  /// Opens an http or https address; anything else is refused with a log line.
  static bool OpenURL(const std::string& url);
  static void SetUrlOpener(UrlOpener* opener);

  static void SetTargetFrameRate(int fps);
  static int targetFrameRate();
  /// -1: the screen never sleeps.
  static void SetSleepTimeout(int timeout);
  static int sleepTimeout();

  static bool isFocused();
  /// Called with false when the application loses focus and true when it gets it back.
  static void OnFocusChanged(std::function<void(bool)> listener);
  /// The window backend reports focus changes here.
  static void ReportFocus(bool focused);
  static void ResetForTests();
};

}  // namespace eng
