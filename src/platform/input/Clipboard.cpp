/*
 * Puts text on SDL's clipboard, but only while the video subsystem is up; each failure leaves its
 * reason in `error`.
 */
#include "platform/input/Clipboard.h"

#include <SDL.h>

namespace eng {

bool HasClipboard() { return SDL_WasInit(SDL_INIT_VIDEO) != 0; }

bool SetClipboardText(const std::string& text, std::string& error) {
  if (!HasClipboard()) {
    error = "no window system";
    return false;
  }
  if (SDL_SetClipboardText(text.c_str()) != 0) {
    error = SDL_GetError();
    return false;
  }
  return true;
}

}  // namespace eng
