// The page's picture worker (built with BUILD_AS_WORKER): rasterises SVG pictures off the page's
// main thread, with the same rasteriser as the game, so that a picture asked for ahead costs the
// game's frames nothing. A request is two 32-bit sizes (width, height) and the SVG's bytes; the
// answer is the RGBA pixels, or nothing when the picture cannot be drawn.
#include <emscripten.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "platform/render/Sprite.h"

extern "C" EMSCRIPTEN_KEEPALIVE void orv_rasterise(char* data, int size) {
  int32_t wh[2] = {0, 0};
  if (size < static_cast<int>(sizeof wh)) {
    emscripten_worker_respond(nullptr, 0);
    return;
  }
  std::memcpy(wh, data, sizeof wh);
  auto sprite = eng::Sprite::FromMemory(std::string(data + sizeof wh, data + size), true, "prepared picture");
  eng::Bitmap pixels = sprite ? sprite->Rasterise(wh[0], wh[1]) : eng::Bitmap{};
  if (pixels.empty() || pixels.width != wh[0] || pixels.height != wh[1]) {
    emscripten_worker_respond(nullptr, 0);
    return;
  }
  emscripten_worker_respond(reinterpret_cast<char*>(pixels.rgba.data()), static_cast<int>(pixels.rgba.size()));
}
