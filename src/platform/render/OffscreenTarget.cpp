/*
 * Draws into an SDL surface in memory through a software renderer and hands the pixels out as RGB.
 * The constructor makes surface, renderer and draw context in that order, each needing the one
 * before. If it fails, the context stays null, which is what ok() tests, and context() falls back
 * to one without a renderer.
 */
#include "platform/render/OffscreenTarget.h"

#include <SDL.h>

#include <algorithm>
#include <string>

#include "platform/core/Log.h"
#include "platform/render/internal/SdlDrawContext.h"

namespace eng {

struct OffscreenTarget::Impl {
  SDL_Surface* surface = nullptr;
  SDL_Renderer* renderer = nullptr;
  std::unique_ptr<SdlDrawContext> context;
  // Drawing on a target that could not be made goes nowhere.
  std::unique_ptr<SdlDrawContext> none;
};

OffscreenTarget::OffscreenTarget(int width, int height, int pixelScale) : _impl(std::make_unique<Impl>()) {
  width = std::max(1, width);
  height = std::max(1, height);
  pixelScale = std::max(1, pixelScale);
  Impl& m = *_impl;
  // SDL reads this hint when a texture is created, so it is set before anything can be drawn; "1"
  // asks for linear filtering.
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
  m.surface = SDL_CreateRGBSurfaceWithFormat(0, width * pixelScale, height * pixelScale, 32, SDL_PIXELFORMAT_ARGB8888);
  if (m.surface) m.renderer = SDL_CreateSoftwareRenderer(m.surface);
  // Covers both failures, since without a surface no renderer is tried. The surface is set to null
  // so that the pixel sizes read 0 and the destructor does not free it twice.
  if (!m.renderer) {
    LogError("render", std::string("cannot make an offscreen canvas: ") + SDL_GetError());
    if (m.surface) SDL_FreeSurface(m.surface);
    m.surface = nullptr;
    return;
  }
  // At 320 x 240 and scale 2 the surface is 640 x 480, while callers go on drawing in 320 x 240
  // coordinates.
  if (pixelScale != 1) SDL_RenderSetLogicalSize(m.renderer, width, height);
  m.context = std::make_unique<SdlDrawContext>(m.renderer);
  m.context->pixelScale = static_cast<float>(pixelScale);
  m.context->screenWidth = width;
  m.context->screenHeight = height;
}

OffscreenTarget::~OffscreenTarget() {
  Impl& m = *_impl;
  m.context.reset();  // the caches drop their textures while the renderer is still there
  // The renderer draws into the surface's memory, so it goes first.
  if (m.renderer) SDL_DestroyRenderer(m.renderer);
  if (m.surface) SDL_FreeSurface(m.surface);
}

bool OffscreenTarget::ok() const { return _impl->context != nullptr; }

DrawContext& OffscreenTarget::context() {
  Impl& m = *_impl;
  if (m.context) return *m.context;
  if (!m.none) m.none = std::make_unique<SdlDrawContext>(nullptr);
  return *m.none;
}

int OffscreenTarget::pixelWidth() const { return _impl->surface ? _impl->surface->w : 0; }
int OffscreenTarget::pixelHeight() const { return _impl->surface ? _impl->surface->h : 0; }

void OffscreenTarget::Flush() {
  if (_impl->renderer) SDL_RenderFlush(_impl->renderer);
}

bool OffscreenTarget::ReadRGB(std::vector<unsigned char>& rgb) {
  Impl& m = *_impl;
  if (!m.renderer) return false;
  const int w = m.surface->w, h = m.surface->h;
  // Three bytes a pixel with no padding between rows, hence the pitch of w * 3. Without a renderer
  // the vector is left untouched; after a failed conversion it is already resized, so check the
  // result before using it.
  rgb.resize(static_cast<size_t>(w) * static_cast<size_t>(h) * 3);
  // The viewport of a scaled target is in logical pixels: read the whole surface instead.
  Flush();
  if (SDL_ConvertPixels(w, h, m.surface->format->format, m.surface->pixels, m.surface->pitch, SDL_PIXELFORMAT_RGB24,
                        rgb.data(), w * 3) != 0) {
    LogWarning("render", std::string("cannot read the frame: ") + SDL_GetError());
    return false;
  }
  return true;
}

}  // namespace eng
