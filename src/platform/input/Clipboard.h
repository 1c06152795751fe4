#pragma once
// The system clipboard, where there is a window system to hold it.
#include <string>

namespace eng {

/// Whether there is a clipboard: a window system is up (not headless).
bool HasClipboard();

/// Puts `text` on the clipboard. False with `error` when it refused the text or there is none.
bool SetClipboardText(const std::string& text, std::string& error);

}  // namespace eng
