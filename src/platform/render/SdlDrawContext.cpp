/*
 * Draws rectangles, fans and textures through an SDL_Renderer that it borrows and never destroys.
 * Each texture it makes shares one small state block with the context, which records whether the
 * context still exists and which texture was last tinted with what. The context must be destroyed
 * before its SDL_Renderer, while textures may outlive both. BeginWholeTarget swaps the logical
 * size, origin and pixel scale for backdrops, and EndWholeTarget puts them back.
 */
#include "platform/render/internal/SdlDrawContext.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "platform/core/Log.h"

namespace eng {
namespace {

Uint8 Channel(float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

SDL_Color ToSdl(Color c) { return SDL_Color{Channel(c.r), Channel(c.g), Channel(c.b), Channel(c.a)}; }

SDL_FRect ToSdl(const ScreenRect& r) { return SDL_FRect{r.x, r.y, r.w, r.h}; }

}  // namespace

struct SdlDevice {
  // Cleared by the context's destructor. SDL_DestroyRenderer frees the renderer's textures itself,
  // so a later SDL_DestroyTexture would touch freed memory.
  bool live = true;
  // The texture whose colour and alpha modulation was set last; lastTint means something only
  // while this is not null.
  SDL_Texture* lastModulated = nullptr;
  Color lastTint;
};

namespace {

class SdlTexture final : public Texture {
 public:
  SdlTexture(DrawDeviceId device, std::shared_ptr<SdlDevice> state, SDL_Texture* texture, int w, int h)
      : Texture(device, w, h), _state(std::move(state)), _texture(texture) {}
  ~SdlTexture() override {
    if (_state->lastModulated == _texture) _state->lastModulated = nullptr;  // a new texture may get its address
    if (_state->live) SDL_DestroyTexture(_texture);
  }
  // The pitch is the length of a source row in bytes, not in pixels.
  void Update(const PixelRect& area, const uint32_t* argb, int pitch) override {
    const SDL_Rect r{area.x, area.y, area.w, area.h};
    SDL_UpdateTexture(_texture, &r, argb, pitch);
  }
  SDL_Texture* texture() const { return _texture; }

 private:
  std::shared_ptr<SdlDevice> _state;
  SDL_Texture* _texture;
};

// Takes over the raw texture, or logs SDL's error and returns null when creation failed, so
// callers can pass a result on unchecked.
std::unique_ptr<Texture> Wrap(DrawDeviceId device, const std::shared_ptr<SdlDevice>& state, SDL_Texture* texture,
                              std::string_view what) {
  if (!texture) {
    LogWarning("render", "cannot make a texture for " + std::string(what) + ": " + SDL_GetError());
    return nullptr;
  }
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
  int w = 0, h = 0;
  SDL_QueryTexture(texture, nullptr, nullptr, &w, &h);
  return std::make_unique<SdlTexture>(device, state, texture, w, h);
}

}  // namespace

SdlDrawContext::SdlDrawContext(SDL_Renderer* renderer) : _renderer(renderer), _state(std::make_shared<SdlDevice>()) {}

SdlDrawContext::~SdlDrawContext() {
  // Runs while live is still true, so a texture released during this call is still destroyed
  // through SDL.
  NotifyGone();
  _state->live = false;
}

// Returns true only if the mapping changed, and only then is EndWholeTarget due. A nested call, a
// renderer without a logical size or a target of nearly the view's shape leaves everything as it
// was.
bool SdlDrawContext::BeginWholeTarget() {
  if (!_renderer || _whole) return false;
  int lw = 0, lh = 0, ow = 0, oh = 0;
  SDL_RenderGetLogicalSize(_renderer, &lw, &lh);
  if (lw <= 0 || lh <= 0 || SDL_GetRendererOutputSize(_renderer, &ow, &oh) != 0 || ow <= 0 || oh <= 0) return false;
  // A logical size of the target's own shape, as tall as the view (a narrower target) or as wide
  // (a wider one): SDL then maps it onto the whole target.
  const double view = static_cast<double>(lw) / lh, target = static_cast<double>(ow) / oh;
  int cw = lw, ch = lh;
  // The view is scaled to cover the target and cropped on one axis. A 540 x 960 view on a 1920 x
  // 1080 output keeps cw at 540 and gets ch = 540 / 1.778, rounded to 304.
  if (target < view) cw = static_cast<int>(std::lround(lh * target));
  else ch = static_cast<int>(std::lround(lw / target));
  if (std::abs(cw - lw) < 2 && std::abs(ch - lh) < 2) return false;  // no bars worth the name
  if (SDL_RenderSetLogicalSize(_renderer, cw, ch) != 0) return false;
  _whole = true;
  _savedOrigin = origin;
  _savedScale = pixelScale;
  // Centres the view in the new logical size, so the cropped axis goes negative: (304 - 960) / 2 =
  // -328 in that example, with a pixel scale of 1080 / 304, about 3.55.
  origin = {(cw - lw) * 0.5f, (ch - lh) * 0.5f};
  pixelScale = static_cast<float>(oh) / static_cast<float>(ch);
  _viewW = lw;
  _viewH = lh;
  return true;
}

void SdlDrawContext::EndWholeTarget() {
  if (!_whole) return;
  SDL_RenderSetLogicalSize(_renderer, _viewW, _viewH);
  origin = _savedOrigin;
  pixelScale = _savedScale;
  _whole = false;
}

void SdlDrawContext::Clear(Color color) {
  if (!_renderer) return;
  SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(_renderer, Channel(color.r), Channel(color.g), Channel(color.b), Channel(color.a));
  SDL_RenderClear(_renderer);
}

void SdlDrawContext::FillRect(const ScreenRect& rect, Color color) {
  if (!_renderer) return;
  const SDL_Color c = ToSdl(color);
  const SDL_FRect r = ToSdl(rect);
  SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_BLEND);
  SDL_SetRenderDrawColor(_renderer, c.r, c.g, c.b, c.a);
  SDL_RenderFillRectF(_renderer, &r);
}

void SdlDrawContext::FillFan(std::span<const Vector2> points, Color color) {
  if (!_renderer || points.size() < 3) return;
  const SDL_Color c = ToSdl(color);
  _vertices.resize(points.size());
  for (size_t i = 0; i < points.size(); i++) _vertices[i] = SDL_Vertex{{points[i].x, points[i].y}, c, {0, 0}};
  // One triangle per outline edge, all meeting at the inner point: a translucent fill never doubles up.
  const int outline = static_cast<int>(points.size()) - 1;
  // Point 0 is the inner point and the rest are the outline. The modulo closes the ring: five
  // points give triangles 0 1 2, 0 2 3, 0 3 4 and 0 4 1.
  _indices.resize(static_cast<size_t>(outline) * 3);
  for (int i = 0; i < outline; i++) {
    _indices[3 * i] = 0;
    _indices[3 * i + 1] = 1 + i;
    _indices[3 * i + 2] = 1 + (i + 1) % outline;
  }
  SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_BLEND);
  SDL_RenderGeometry(_renderer, nullptr, _vertices.data(), static_cast<int>(_vertices.size()), _indices.data(),
                     static_cast<int>(_indices.size()));
}

// The texture's contents are undefined until Update fills them with ARGB pixels.
std::unique_ptr<Texture> SdlDrawContext::CreateTexture(int w, int h, std::string_view what) {
  if (!_renderer) return nullptr;
  return Wrap(device(), _state,
              SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h), what);
}

std::unique_ptr<Texture> SdlDrawContext::CreateTexture(const Bitmap& pixels, std::string_view what) {
  if (!_renderer) return nullptr;
  // SDL trusts the given width, height and pitch, so a buffer shorter than they imply would be
  // read past its end.
  if (pixels.empty() || pixels.rgba.size() < static_cast<size_t>(pixels.width) * pixels.height * 4) {
    LogWarning("render", "cannot make a texture for " + std::string(what) + ": no pixels");
    return nullptr;
  }
  // SDL only reads the pixels; the surface merely borrows them.
  SDL_Surface* surface =
      SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(pixels.rgba.data()), pixels.width, pixels.height, 32,
                                         pixels.width * 4, SDL_PIXELFORMAT_RGBA32);
  // The pixels are copied into the texture here, so the surface can go at once and the bitmap need
  // not outlive the call.
  SDL_Texture* texture = surface ? SDL_CreateTextureFromSurface(_renderer, surface) : nullptr;
  if (surface) SDL_FreeSurface(surface);
  return Wrap(device(), _state, texture, what);
}

void SdlDrawContext::DrawTexture(const Texture& texture, const PixelRect* src, const ScreenRect& dst, Color tint,
                                 float degrees, Flip flip) {
  // The device check also guards the cast below: a texture with this context's id was made by Wrap
  // and is an SdlTexture.
  if (!_renderer || texture.device() != device()) return;  // made on another device: its pixels are not here
  SDL_Texture* t = static_cast<const SdlTexture&>(texture).texture();
  // SDL keeps the modulation on the texture, so repeated draws of one texture in one tint can skip
  // setting it.
  if (_state->lastModulated != t || !(_state->lastTint == tint)) {
    const SDL_Color c = ToSdl(tint);
    SDL_SetTextureColorMod(t, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(t, c.a);
    _state->lastModulated = t;
    _state->lastTint = tint;
  }
  SDL_Rect from{};
  if (src) from = SDL_Rect{src->x, src->y, src->w, src->h};
  const SDL_FRect to = ToSdl(dst);
  if (degrees == 0 && flip == Flip::None) {
    SDL_RenderCopyF(_renderer, t, src ? &from : nullptr, &to);
    return;
  }
  // Bit 1 of the flip value mirrors horizontally and bit 2 vertically, so 3 does both. The null
  // centre below makes SDL turn the picture clockwise about the middle of dst.
  const int f = ((static_cast<int>(flip) & 1) ? SDL_FLIP_HORIZONTAL : 0) |
                ((static_cast<int>(flip) & 2) ? SDL_FLIP_VERTICAL : 0);
  SDL_RenderCopyExF(_renderer, t, src ? &from : nullptr, &to, degrees, nullptr, static_cast<SDL_RendererFlip>(f));
}

}  // namespace eng
