#include "platform/render/internal/ImageLibrary.h"

#include <string>

namespace eng {

namespace {

struct Loaded {
  ImageLibrary library;
  std::string failure;
};

Loaded Load() {
  Loaded l;
#ifdef ORVANTA_IMAGE_LIBRARY
  // Kept loaded for the process.
  void* handle = SDL_LoadObject(ORVANTA_IMAGE_LIBRARY);
  if (!handle) l.failure = SDL_GetError();
#define ORV_IMAGE_LOAD(name)                                                                          \
  if (handle && l.failure.empty()) {                                                                  \
    l.library.name = reinterpret_cast<decltype(&IMG_##name)>(SDL_LoadFunction(handle, "IMG_" #name)); \
    if (!l.library.name) l.failure = SDL_GetError();                                                  \
  }
  ORV_IMAGE_FUNCTIONS(ORV_IMAGE_LOAD)
#undef ORV_IMAGE_LOAD
#else
#define ORV_IMAGE_LINK(name) l.library.name = &IMG_##name;
  ORV_IMAGE_FUNCTIONS(ORV_IMAGE_LINK)
#undef ORV_IMAGE_LINK
#endif
  return l;
}

}  // namespace

const ImageLibrary* Images() {
  // Loaded once, by whichever thread asks first (pictures are also rasterised on worker threads):
  // the others wait for it rather than see a half-filled table.
  static const Loaded loaded = Load();
  if (!loaded.failure.empty()) {
    SDL_SetError("no image library: %s", loaded.failure.c_str());
    return nullptr;
  }
  return &loaded.library;
}

}  // namespace eng
