/*
 * Keeps one engine's application settings and focus state, and guards the way out to the browser.
 * Addresses are checked in full before the opener gets them, and refused ones are logged in a
 * shortened, printable form. The sleep timeout is stored first and reaches SDL only while video is
 * up, so a value set early waits for ApplySleepTimeout.
 */
#include "platform/input/Device.h"

#include <SDL.h>

#include <cctype>

#include "platform/core/Context.h"
#include "platform/core/Log.h"
#include "platform/core/Services.h"
#include "platform/core/UrlOpener.h"

namespace eng {
namespace {

bool IsAsciiAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

/// An ISO 639 code: 2 or 3 letters (so not "C" or "POSIX").
bool IsLanguageCode(const char* s) {
  if (!s) return false;
  size_t n = 0;
  for (; s[n]; n++)
    if (!IsAsciiAlpha(s[n])) return false;
  return n == 2 || n == 3;
}

/// An ISO 3166 region (2 letters) or a UN M49 one (3 digits, "419").
bool IsRegionCode(const char* s) {
  if (!s) return false;
  size_t n = 0;
  for (; s[n]; n++)
    if (!std::isalnum(static_cast<unsigned char>(s[n]))) return false;
  return n == 2 || n == 3;
}

// `prefix` must be lower case, since only the characters of `s` are folded.
bool StartsWithNoCase(const std::string& s, const char* prefix) {
  size_t i = 0;
  for (; prefix[i]; i++)
    if (i >= s.size() || std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
  return true;
}

bool IsWebAddress(const std::string& url) {
  size_t scheme = StartsWithNoCase(url, "https://") ? 8 : StartsWithNoCase(url, "http://") ? 7 : 0;
  if (scheme == 0 || url.size() == scheme) return false;
  // The host comes first: "https:///x" names none.
  char first = url[scheme];
  if (first == '/' || first == '?' || first == '#') return false;
  // Spaces, control characters and DEL are refused anywhere in the address. Bytes from 0x80 up
  // pass, which needs the unsigned cast because a plain char may be negative.
  for (char c : url) {
    auto u = static_cast<unsigned char>(c);
    if (u <= 0x20 || u == 0x7f) return false;
  }
  return true;
}

/// The address as it may appear in a log line: printable and short.
std::string Printable(const std::string& url) {
  std::string out;
  for (char c : url.substr(0, 120)) {
    auto u = static_cast<unsigned char>(c);
    out += (u < 0x20 || u == 0x7f) ? '?' : c;
  }
  if (url.size() > 120) out += "...";
  return out;
}

}  // namespace

Application& Application::Of(Context& context) { return context.Get<Application>(); }

std::string Application::SystemLanguage() const {
  if (!_languageOverride.empty()) return _languageOverride;
  std::string result = "en";
  if (SDL_Locale* locales = SDL_GetPreferredLocales()) {
    // The list runs in order of preference and ends at an entry with a null language; the first
    // usable code wins. "ZH" with "tw" becomes "zh-TW", and an entry such as "C" is skipped.
    for (SDL_Locale* l = locales; l->language; l++) {
      if (!IsLanguageCode(l->language)) continue;
      result.clear();
      for (const char* c = l->language; *c; c++) result += static_cast<char>(std::tolower(static_cast<unsigned char>(*c)));
      if (IsRegionCode(l->country)) {
        result += '-';
        for (const char* c = l->country; *c; c++) result += static_cast<char>(std::toupper(static_cast<unsigned char>(*c)));
      }
      break;
    }
    SDL_free(locales);
  }
  return result;
}

void Application::OverrideSystemLanguage(std::string lang) { _languageOverride = std::move(lang); }

bool Application::OpenURL(const Services& services, const std::string& url) {
  if (!IsWebAddress(url)) {
    LogWarning("device", "refused to open \"" + Printable(url) + "\": only http and https addresses open");
    return false;
  }
  if (!services.urlOpener) {
    LogWarning("device", "no address opener: \"" + Printable(url) + "\" stays unopened");
    return false;
  }
  return services.urlOpener->Open(url);
}

void Application::SetTargetFrameRate(int fps) { _targetFrameRate = fps; }

void Application::SetSleepTimeout(int timeout) {
  _sleepTimeout = timeout;
  if (SDL_WasInit(SDL_INIT_VIDEO)) ApplySleepTimeout();
}

void Application::ApplySleepTimeout() const {
  if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
  // SDL keeps the screen awake by default; anything but "never sleep" hands it back to the system.
  if (_sleepTimeout == -1)
    SDL_DisableScreenSaver();
  else
    SDL_EnableScreenSaver();
}

Application::FocusListenerId Application::OnFocusChanged(std::function<void(bool)> listener) {
  if (!listener) return 0;
  // Ids count from 1, which keeps 0 free as the answer for an empty listener.
  const FocusListenerId id = _nextFocusListener++;
  _focusListeners.push_back({id, std::move(listener)});
  return id;
}

void Application::RemoveFocusListener(FocusListenerId id) {
  std::erase_if(_focusListeners, [id](const FocusListener& l) { return l.id == id; });
}

void Application::ReportFocus(bool focused) {
  if (_focused == focused) return;
  // Stored before the calls, so a listener that asks isFocused gets the new value, and a nested
  // report of the same state ends at the check above.
  _focused = focused;
  // A copy: a listener may add or remove listeners.
  auto listeners = _focusListeners;
  for (auto& l : listeners) l.fn(focused);
}

void Application::ResetForTests() { *this = Application{}; }

}  // namespace eng
