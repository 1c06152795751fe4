/*
 * Wraps one SDL_ttf font at a fixed pixel size and answers for its metrics and glyph pictures.
 * Advances are asked of SDL_ttf once and then kept, in an array for ASCII and a map for the rest.
 * Rasterise renders a glyph in white, crops it to its ink and works out its offset from the pen.
 * When the font did not open, _native stays null and every query gives zero or false.
 */
#include "platform/render/FontFace.h"

#include <SDL_ttf.h>

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/render/Utf8.h"

namespace eng {

struct FontFace::Native {
  TTF_Font* font;
};

FontFace::FontFace(const std::string& path, int fontIndex, int pixelSize) : _index(fontIndex), _size(pixelSize) {
  // -1 marks an advance not looked up yet, since 0 is a valid answer.
  _ascii.fill(-1);
  if (TTF_Font* font = TTF_OpenFont(path.c_str(), pixelSize)) {
    _native = std::make_unique<Native>(Native{font});
    _ascent = TTF_FontAscent(font);
    _descent = TTF_FontDescent(font);
  } else {
    LogWarning("text", "cannot open font " + path + " at size " + std::to_string(pixelSize) + ": " + TTF_GetError());
  }
}

FontFace::~FontFace() {
  // Native holds a bare pointer, so the font has to be closed here before the struct goes.
  if (_native) TTF_CloseFont(_native->font);
}

bool FontFace::HasGlyph(char32_t cp) const { return _native && TTF_GlyphIsProvided32(_native->font, cp) != 0; }

int FontFace::LookUpAdvance(char32_t cp) {
  if (!_native || IsInvisible(cp)) return 0;
  if (cp >= 128) {
    auto it = _advances.find(cp);
    if (it != _advances.end()) return it->second;
  }
  int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
  // A failed lookup is stored as 0 too, so it is not tried again.
  if (TTF_GlyphMetrics32(_native->font, cp, &minx, &maxx, &miny, &maxy, &advance) != 0) advance = 0;
  if (cp < 128) _ascii[cp] = advance;
  else _advances.emplace(cp, advance);
  return advance;
}

int FontFace::Kerning(char32_t previous, char32_t cp) const {
  // A previous of 0 means there is no glyph before this one.
  if (!_native || !previous || IsInvisible(previous) || IsInvisible(cp)) return 0;
  return TTF_GetFontKerningSizeGlyphs32(_native->font, previous, cp);
}

bool FontFace::Rasterise(char32_t cp, GlyphBitmap& out) const {
  out.width = out.height = out.dx = out.dy = 0;
  out.argb.clear();
  if (!_native) return false;
  SDL_Surface* rendered = TTF_RenderGlyph32_Blended(_native->font, cp, SDL_Color{255, 255, 255, 255});
  if (!rendered) return false;
  SDL_Surface* surface = rendered;
  // The scan below reads alpha as the top 8 bits of a 32-bit word, which holds only in this
  // format.
  if (rendered->format->format != SDL_PIXELFORMAT_ARGB8888) {
    surface = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(rendered);
    if (!surface) return false;
  }
  SDL_LockSurface(surface);
  auto row = [&](int y) {
    return reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(surface->pixels) + y * surface->pitch);
  };
  // The ink's bounding box: the bitmap comes as wide as the advance and as tall as the font.
  int x0 = surface->w, y0 = surface->h, x1 = -1, y1 = -1;
  for (int y = 0; y < surface->h; ++y) {
    const uint32_t* px = row(y);
    for (int x = 0; x < surface->w; ++x)
      if (px[x] >> 24) {
        x0 = std::min(x0, x);
        x1 = std::max(x1, x);
        y0 = std::min(y0, y);
        y1 = std::max(y1, y);
      }
  }
  // x1 is still -1 when no pixel had any alpha, and out then stays empty.
  if (x1 >= 0) {
    out.width = x1 - x0 + 1;
    out.height = y1 - y0 + 1;
    out.argb.resize(static_cast<size_t>(out.width) * out.height);
    for (int y = 0; y < out.height; ++y) std::copy_n(row(y0 + y) + x0, out.width, out.argb.begin() + y * out.width);
    int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
    TTF_GlyphMetrics32(_native->font, cp, &minx, &maxx, &miny, &maxy, &advance);
    // The bitmap starts at the leftmost ink (left of the pen for a negative bearing) and at the
    // ascent line (higher when the glyph rises above it).
    out.dx = x0 + std::min(0, minx);
    // With an ascent of 20, a maxy of 15 and ink from row 5, dy is 5 - 20 = -15, so the top sits
    // 15 pixels above the baseline.
    out.dy = y0 - std::max(_ascent, maxy);
  }
  SDL_UnlockSurface(surface);
  SDL_FreeSurface(surface);
  return x1 >= 0;
}

}  // namespace eng
