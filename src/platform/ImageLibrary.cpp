/*
 * Fills one table of IMG_ function pointers on the first call, either looked up in a library
 * loaded at run time or linked directly; later calls reuse that outcome, success or failure.
 */
#include "internal/ImageLibrary.h"

#include <string>

namespace eng {

const ImageLibrary* Images() {
  static ImageLibrary library;
  static std::string failure;
  static bool tried = false;
  if (!tried) {
    tried = true;
#ifdef ORVANTA_IMAGE_LIBRARY
    // Kept loaded for the process.
    void* handle = SDL_LoadObject(ORVANTA_IMAGE_LIBRARY);
    if (!handle) failure = SDL_GetError();
// The first failure stops the remaining lookups, so its message is the one kept.
#define ORV_IMAGE_LOAD(name)                                                                      \
  if (handle && failure.empty()) {                                                                \
    library.name = reinterpret_cast<decltype(&IMG_##name)>(SDL_LoadFunction(handle, "IMG_" #name)); \
    if (!library.name) failure = SDL_GetError();                                                  \
  }
    ORV_IMAGE_FUNCTIONS(ORV_IMAGE_LOAD)
#undef ORV_IMAGE_LOAD
#else
#define ORV_IMAGE_LINK(name) library.name = &IMG_##name;
    ORV_IMAGE_FUNCTIONS(ORV_IMAGE_LINK)
#undef ORV_IMAGE_LINK
#endif
  }
  // The error is set again on each call, since other SDL calls may have replaced it.
  if (!failure.empty()) {
    SDL_SetError("no image library: %s", failure.c_str());
    return nullptr;
  }
  return &library;
}

}  // namespace eng
