#pragma once
// The game in a web page (the browser build only): the page's animation frames drive the frame
// loop, and the data folder lives in the browser's IndexedDB (web/pre.js loads it before main).
// The page's scripts (web/phone.js) hand the game what a phone does to a page: the back gesture,
// a turn on its side.
#include <functional>
#include <string>

namespace eng {
class Context;
}

namespace web {

/// The engine the page's gestures (keys, focus) go to and whose tilt it reads.
void UseContext(eng::Context& context);

/// Calls `frame` on each animation frame of the page until it returns false, then `finish` once,
/// whose value is the exit status. Never returns: main is left without its objects being
/// destroyed, since the page goes on running them.
void RunFrames(std::function<bool()> frame, std::function<int()> finish);

/// Copies the data folder to IndexedDB, in the background. A request made while a copy runs
/// starts one more after it, so the last state always reaches the browser's storage.
void SaveDataFolder();

/// `save` runs when the page is hidden or left (the tab goes to the background, the phone locks,
/// the page closes): the page's frames stop then, so it commits what was written at once and
/// returns a whole settings file, which the page keeps in its synchronous storage there and then;
/// the data folder is copied after it.
void OnPageHidden(std::function<std::string()> save);

/// Does now what a hidden page does: `save`, the settings file to the synchronous storage, the
/// data folder to IndexedDB.
void KeepNow();

/// What the page tells the player when the browser keeps no data: `text(0)` (no storage, or a
/// full one) and `text(1)` (another tab saved later data), in the player's language.
void OnStorageText(std::function<std::string(int)> text);

/// For the page's checks: the game's clock scale, and a stored setting's text as the game holds it.
void OnTimeScale(std::function<float()> timeScale);
void OnSetting(std::function<std::string(const std::string&)> setting);

}  // namespace web
