#pragma once
/// The device and the application: system language, opening addresses in the browser, the target
/// frame rate, keeping the screen awake, and focus.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace eng {

class Context;
struct Services;

/// The application as one engine sees it (`Application::Of(context())`): its language override,
/// frame rate, sleep timeout, focus and focus listeners.
class Application {
 public:
  /// The application of `context`'s engine, made on first use.
  static Application& Of(Context& context);

  /// The system's preferred language as an ISO 639 code ("en", "es", "zh"), with the region when
  /// known ("zh-TW"); "en" when the system says nothing.
  std::string SystemLanguage() const;
  /// Makes SystemLanguage return `lang` (tests); an empty text asks the system again.
  void OverrideSystemLanguage(std::string lang);
  /// Opens an http or https address through the table's opener (`OpenURL(services(), url)` in a
  /// component); anything else is refused with a log line and never reaches the opener.
  static bool OpenURL(const Services& services, const std::string& url);

  /// Frames per second the window loop aims for (60 by default; 0 or less: no cap).
  void SetTargetFrameRate(int fps);
  int targetFrameRate() const { return _targetFrameRate; }
  /// -1: the screen never sleeps; 0 (the default): the system decides. Applied at once when the
  /// video subsystem is up, else remembered until ApplySleepTimeout.
  void SetSleepTimeout(int timeout);
  int sleepTimeout() const { return _sleepTimeout; }
  /// The window backend calls this once video is up, to apply the remembered sleep timeout.
  void ApplySleepTimeout() const;

  bool isFocused() const { return _focused; }
  using FocusListenerId = uint32_t;
  /// Called with false when the application loses focus and true when it gets it back, in the
  /// order added. Returns an id for RemoveFocusListener (0 for an empty listener).
  FocusListenerId OnFocusChanged(std::function<void(bool)> listener);
  /// Removes a focus listener; an unknown id does nothing. A change being reported still reaches it.
  void RemoveFocusListener(FocusListenerId id);
  /// The window backend reports focus changes here.
  void ReportFocus(bool focused);
  /// Restores the defaults (focused, 60 fps, system sleep, no language override) and drops the
  /// focus listeners.
  void ResetForTests();

 private:
  struct FocusListener {
    FocusListenerId id;
    std::function<void(bool)> fn;
  };
  std::string _languageOverride;
  int _targetFrameRate = 60;
  int _sleepTimeout = 0;
  bool _focused = true;
  std::vector<FocusListener> _focusListeners;
  FocusListenerId _nextFocusListener = 1;
};

}  // namespace eng
