/*
 * Passes addresses to SDL and logs a warning on failure.
 */
#include "platform/input/BrowserUrlOpener.h"

#include <SDL.h>

#include "platform/core/Log.h"

namespace eng {

bool BrowserUrlOpener::Open(const std::string& url) {
  // SDL returns 0 on success, so zero maps to true.
  if (SDL_OpenURL(url.c_str()) == 0) return true;
  LogWarning("device", std::string("cannot open an address: ") + SDL_GetError());
  return false;
}

}  // namespace eng
