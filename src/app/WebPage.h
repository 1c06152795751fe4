#pragma once
// The game in a web page (the browser build only): the page's animation frames drive the frame
// loop, and the data folder lives in the browser's IndexedDB (web/pre.js loads it before main).
#include <functional>

namespace web {

/// Calls `frame` on each animation frame of the page until it returns false, then `finish` once,
/// whose value is the exit status. Never returns: main is left without its objects being
/// destroyed, since the page goes on running them.
void RunFrames(std::function<bool()> frame, std::function<int()> finish);

/// Copies the data folder to IndexedDB, in the background. A request made while a copy runs
/// starts one more after it, so the last state always reaches the browser's storage.
void SaveDataFolder();

/// `save` runs when the page is hidden or left (the tab goes to the background, the phone locks,
/// the page closes): the page's frames stop then, so it commits what was written at once; the
/// data folder is copied after it.
void OnPageHidden(std::function<void()> save);

}  // namespace web
