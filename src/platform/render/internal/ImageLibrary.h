#pragma once
/// SDL_image, reached through a table of its functions. Where ORVANTA_IMAGE_LIBRARY names the
/// library it is loaded on first use rather than at start-up: it brings in the TIFF, JPEG and WebP
/// decoders and theirs, while the game's pictures are SVGs whose sizes are read without it, so a
/// headless run that writes no screenshot never loads it.
#include <SDL.h>
#include <SDL_image.h>

namespace eng {

struct ImageLibrary {
#define ORV_IMAGE_FUNCTIONS(X) X(Load_RW) X(LoadSVG_RW) X(LoadSizedSVG_RW) X(SavePNG_RW)
#define ORV_IMAGE_FIELD(name) decltype(&IMG_##name) name = nullptr;
  ORV_IMAGE_FUNCTIONS(ORV_IMAGE_FIELD)
#undef ORV_IMAGE_FIELD
};

/// The library, loaded on the first call; null when it cannot be had, SDL_GetError() then saying
/// why (each call sets it again).
const ImageLibrary* Images();

}  // namespace eng
