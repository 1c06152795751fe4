#pragma once
// The game in a web page (the browser build only): the page's animation frames drive the frame
// loop, and the data folder lives in the browser's IndexedDB (web/pre.js loads it before main).
// The page's scripts (web/phone.js) hand the game what a phone does to a page: the back gesture,
// a turn on its side.
#include <functional>
#include <string>

#include "platform/core/FrameLoop.h"

namespace eng {
class Context;
struct InputEvent;
}

namespace web {

/// Copies the data folder to IndexedDB, in the background. A request made while a copy runs
/// starts one more after it, so the last state always reaches the browser's storage.
void SaveDataFolder();

/// What the page's scripts call back into, for the one game of the page: made by main, which
/// keeps it for the page's life (main is never left), and handed to the scripts as
/// Module.orvantaPage, which they pass back with each call.
class Page {
 public:
  Page();
  Page(const Page&) = delete;
  Page& operator=(const Page&) = delete;

  /// The engine the page's gestures (keys, focus) go to and whose tilt it reads.
  void UseContext(eng::Context& context) { _context = &context; }

  /// Calls `frame` on each animation frame of the page until it returns false, then `finish` once,
  /// whose value is the exit status. Never returns: main is left without its objects being
  /// destroyed, since the page goes on running them.
  void RunFrames(std::function<bool()> frame, std::function<int()> finish);

  /// `save` runs when the page is hidden or left (the tab goes to the background, the phone locks,
  /// the page closes): the page's frames stop then, so it commits what was written at once and
  /// returns a whole settings file, which the page keeps in its synchronous storage there and
  /// then; the data folder is copied after it.
  void OnPageHidden(std::function<std::string()> save) { _hidden = std::move(save); }

  /// Does now what a hidden page does: `save`, the settings file to the synchronous storage, the
  /// data folder to IndexedDB.
  void KeepNow();

  /// What the page tells the player when the browser keeps no data: `text(0)` (no storage, or a
  /// full one) and `text(1)` (another tab saved later data), in the player's language.
  void OnStorageText(std::function<std::string(int)> text) { _storageText = std::move(text); }

  /// For the page's checks: the game's clock scale, and a stored setting's text as the game holds it.
  void OnTimeScale(std::function<float()> timeScale) { _timeScale = std::move(timeScale); }
  void OnSetting(std::function<std::string(const std::string&)> setting) { _setting = std::move(setting); }

  // For the page's calls (WebPage.cpp).
  /// Hands the engine an event of the page's (a key, focus), once it has one.
  void Push(const eng::InputEvent& e);
  float Tilt() const;
  const char* StorageText(int which);
  float TimeScale() const { return _timeScale ? _timeScale() : 1.0f; }
  const char* Setting(const char* key);

 private:
  struct Loop {
    std::function<bool()> frame;
    std::function<int()> finish;
    bool drawn = false;
    bool sized = false;
  };
  static void Step(void* loop);

  Loop _loop;
  eng::Context* _context = nullptr;
  std::function<std::string()> _hidden;
  std::function<std::string(int)> _storageText;
  std::function<float()> _timeScale;
  std::function<std::string(const std::string&)> _setting;
  std::string _text;  // the last text handed to the page
};

/// The page's animation frames drive the frame loop (Page::RunFrames): real time between them, not
/// paced, since the browser paces them to its display and gives a hidden page none. Drive never
/// returns.
class PageClock final : public eng::RealTimeClock {
 public:
  explicit PageClock(Page& page) : _page(page) {}
  int Drive(const std::function<bool()>& frame, const std::function<int()>& finish) override;

 private:
  Page& _page;
};

}  // namespace web
