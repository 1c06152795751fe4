#include "platform/render/Sprite.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <future>
#include <iterator>
#include <optional>
#include <string_view>

#include "platform/core/Log.h"
#include "platform/render/DrawContext.h"
#include "platform/render/internal/ImageLibrary.h"

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>

#include <cstring>
#include <unordered_map>
#endif

namespace eng {
namespace {

constexpr const char* kExtensions[] = {".svg", ".png"};
// Larger requests are clamped: a sprite scaled far past the screen must not eat the memory.
constexpr int kMaxTextureSide = 4096;

int RoundedSide(int v) {
  v = std::clamp(v, 1, kMaxTextureSide);
  return std::max(8, (v + 7) / 8 * 8);
}

bool IsPng(std::string_view bytes) { return bytes.size() >= 8 && bytes.substr(0, 8) == "\x89PNG\r\n\x1a\n"; }

// ---- SVG natural size ------------------------------------------------------------------------

// The attributes of the root <svg> element, as (name, value) pairs.
std::vector<std::pair<std::string_view, std::string_view>> RootAttributes(std::string_view doc) {
  std::vector<std::pair<std::string_view, std::string_view>> attrs;
  size_t at = 0;
  while ((at = doc.find("<svg", at)) != std::string_view::npos) {
    char next = at + 4 < doc.size() ? doc[at + 4] : '\0';
    if (std::isspace(static_cast<unsigned char>(next)) || next == '>' || next == '/') break;
    at += 4;
  }
  if (at == std::string_view::npos) return attrs;
  size_t i = at + 4;
  auto skipSpace = [&] {
    while (i < doc.size() && std::isspace(static_cast<unsigned char>(doc[i]))) i++;
  };
  while (true) {
    skipSpace();
    if (i >= doc.size() || doc[i] == '>' || doc[i] == '/') break;
    size_t nameStart = i;
    while (i < doc.size() && !std::isspace(static_cast<unsigned char>(doc[i])) && doc[i] != '=' && doc[i] != '>')
      i++;
    std::string_view name = doc.substr(nameStart, i - nameStart);
    skipSpace();
    if (i >= doc.size() || doc[i] != '=') continue;  // an attribute without a value
    i++;
    skipSpace();
    if (i >= doc.size() || (doc[i] != '"' && doc[i] != '\'')) break;
    char quote = doc[i++];
    size_t end = doc.find(quote, i);
    if (end == std::string_view::npos) break;
    attrs.emplace_back(name, doc.substr(i, end - i));
    i = end + 1;
  }
  return attrs;
}

// A length in pixels at 96 per inch; nothing for percentages and units we do not know.
std::optional<float> ParseLength(std::string_view text) {
  std::string s(text);
  char* end = nullptr;
  float v = std::strtof(s.c_str(), &end);
  if (end == s.c_str() || !(v > 0)) return std::nullopt;
  std::string_view unit(end);
  while (!unit.empty() && std::isspace(static_cast<unsigned char>(unit.back()))) unit.remove_suffix(1);
  if (unit.empty() || unit == "px") return v;
  if (unit == "pt") return v * 96.0f / 72.0f;
  if (unit == "pc") return v * 16.0f;
  if (unit == "mm") return v * 96.0f / 25.4f;
  if (unit == "cm") return v * 96.0f / 2.54f;
  if (unit == "in") return v * 96.0f;
  return std::nullopt;
}

bool SvgSize(std::string_view doc, float& w, float& h) {
  std::optional<float> width, height, boxW, boxH;
  for (auto [name, value] : RootAttributes(doc)) {
    if (name == "width") width = ParseLength(value);
    else if (name == "height") height = ParseLength(value);
    else if (name == "viewBox") {
      std::string s(value);
      for (char& c : s)
        if (c == ',') c = ' ';
      float box[4];
      const char* p = s.c_str();
      int n = 0;
      for (; n < 4; n++) {
        char* end = nullptr;
        box[n] = std::strtof(p, &end);
        if (end == p) break;
        p = end;
      }
      if (n == 4 && box[2] > 0 && box[3] > 0) {
        boxW = box[2];
        boxH = box[3];
      }
    }
  }
  // One side given: the other follows the view box's shape.
  if (width && !height && boxW) height = *width * *boxH / *boxW;
  if (height && !width && boxW) width = *height * *boxW / *boxH;
  if (!width || !height) {
    width = boxW;
    height = boxH;
  }
  if (!width || !height) return false;
  w = *width;
  h = *height;
  return true;
}

// ---- Surfaces --------------------------------------------------------------------------------

SDL_Surface* NewRgba(int w, int h) { return SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32); }

// `src` as an RGBA surface of exactly w x h, scaled with linear filtering; takes `src`.
SDL_Surface* FitTo(SDL_Surface* src, int w, int h) {
  if (!src) return nullptr;
  if (src->format->format != SDL_PIXELFORMAT_RGBA32) {
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(src, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(src);
    if (!converted) return nullptr;
    src = converted;
  }
  if (src->w == w && src->h == h) return src;
  SDL_Surface* dst = NewRgba(w, h);
  if (dst && SDL_SoftStretchLinear(src, nullptr, dst, nullptr) != 0) {
    SDL_FreeSurface(dst);
    dst = nullptr;
  }
  SDL_FreeSurface(src);
  return dst;
}

SDL_Surface* LoadRaster(const std::string& bytes) {
  const ImageLibrary* images = Images();
  if (!images) return nullptr;
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  return rw ? images->Load_RW(rw, 1) : nullptr;
}

SDL_Surface* LoadSvg(const std::string& bytes, int w, int h) {
  const ImageLibrary* images = Images();
  if (!images) return nullptr;
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  if (!rw) return nullptr;
  SDL_Surface* s = w > 0 ? images->LoadSizedSVG_RW(rw, w, h) : images->LoadSVG_RW(rw);
  SDL_RWclose(rw);
  return s;
}

// The picture drawn to an RGBA surface of exactly w x h (caller frees); null on failure.
SDL_Surface* RasteriseSurface(const std::string& bytes, bool svg, float width, float height, int w, int h) {
  if (w <= 0 || h <= 0) return nullptr;
  if (!svg) return FitTo(LoadRaster(bytes), w, h);
  // The rasteriser keeps the picture's shape: draw it at the scale that covers w x h, then stretch.
  float scale = std::max(static_cast<float>(w) / width, static_cast<float>(h) / height);
  int rw = std::max(1, static_cast<int>(std::lround(width * scale)));
  int rh = std::max(1, static_cast<int>(std::lround(height * scale)));
  return FitTo(LoadSvg(bytes, rw, rh), w, h);
}

std::shared_ptr<Sprite> Invalid(const std::string& source, const char* why) {
  LogWarning("sprite", source + " " + why);
  return nullptr;
}

#if defined(__EMSCRIPTEN__)
// ---- The page's picture worker -----------------------------------------------------------------
// A page has no threads of its own: a picture asked for ahead is sent to a worker that runs the
// same rasteriser (web/RasterWorker.cpp, raster.js next to the page), and its pixels come back
// between two frames. Where there is no such worker (the game under node) nothing is prepared.

struct WorkerTicket {
  const Sprite* sprite;
  int w, h;
  std::promise<Bitmap> pixels;
};

// The page has one worker, and this is what was sent to it: the calls it has not answered yet,
// by ticket.
struct WorkerCalls {
  std::unordered_map<int, WorkerTicket> tickets;
  int nextTicket = 1;
};
WorkerCalls& Calls() {
  static WorkerCalls calls;
  return calls;
}
std::unordered_map<int, WorkerTicket>& Tickets() { return Calls().tickets; }

int RasterWorker() {
  static const int worker = [] {
    const bool page = EM_ASM_INT({ return typeof window !== 'undefined' && typeof Worker !== 'undefined' ? 1 : 0; });
    return page ? static_cast<int>(emscripten_create_worker("raster.js")) : -1;  // the first is 0
  }();
  return worker;
}

void Rasterised(char* data, int size, void* arg) {
  auto& tickets = Tickets();
  auto it = tickets.find(static_cast<int>(reinterpret_cast<intptr_t>(arg)));
  if (it == tickets.end()) return;  // its sprite went, or drew it itself meanwhile
  WorkerTicket& t = it->second;
  Bitmap pixels;
  if (data && size == t.w * t.h * 4) {
    pixels.width = t.w;
    pixels.height = t.h;
    pixels.rgba.assign(reinterpret_cast<const uint8_t*>(data), reinterpret_cast<const uint8_t*>(data) + size);
  } else {
    pixels = t.sprite->Rasterise(t.w, t.h);  // the worker could not: here, as at a draw
  }
  t.pixels.set_value(std::move(pixels));
  tickets.erase(it);
}

// The worker's answer for that size has not come yet (a future cannot be asked without threads).
bool HasTicket(const Sprite* sprite, int w, int h) {
  for (const auto& [ticket, t] : Tickets())
    if (t.sprite == sprite && t.w == w && t.h == h) return true;
  return false;
}

void ForgetTickets(const Sprite* sprite, int w = 0, int h = 0) {
  std::erase_if(Tickets(), [&](const auto& entry) {
    const WorkerTicket& t = entry.second;
    return t.sprite == sprite && (w == 0 || (t.w == w && t.h == h));
  });
}
#endif

}  // namespace

std::span<const char* const> Sprite::Extensions() { return kExtensions; }

std::shared_ptr<Sprite> Sprite::LoadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return Invalid(path.string(), "cannot be read");
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::string ext = path.extension().string();
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  bool svg = !IsPng(bytes) && (ext == ".svg" || bytes.find("<svg") != std::string::npos);
  return Make(std::move(bytes), svg, path.stem().string(), path.string());
}

std::shared_ptr<Sprite> Sprite::FromMemory(std::string bytes, bool svg, std::string name) {
  std::string source = name.empty() ? std::string("a sprite in memory") : name;
  return Make(std::move(bytes), svg, std::move(name), source);
}

std::shared_ptr<Sprite> Sprite::Make(std::string bytes, bool svg, std::string name, const std::string& source) {
  float w = 0, h = 0;
  if (svg) {
    if (!SvgSize(bytes, w, h)) {
      // No size on the root element: let the rasteriser decide it.
      SDL_Surface* s = LoadSvg(bytes, 0, 0);
      if (!s) return Invalid(source, "is not an SVG picture");
      w = static_cast<float>(s->w);
      h = static_cast<float>(s->h);
      SDL_FreeSurface(s);
    }
  } else {
    SDL_Surface* s = LoadRaster(bytes);
    if (!s) return Invalid(source, std::string("is not a picture: ").append(IMG_GetError()).c_str());
    w = static_cast<float>(s->w);
    h = static_cast<float>(s->h);
    SDL_FreeSurface(s);
  }
  if (!(w > 0) || !(h > 0)) return Invalid(source, "has no size");
  auto sprite = std::make_shared<Sprite>();
  sprite->_bytes = std::move(bytes);
  sprite->_svg = svg;
  sprite->_width = w;
  sprite->_height = h;
  sprite->_name = std::move(name);
  return sprite;
}

Color Sprite::AverageSideEdgeColor() const {
  constexpr int kW = 32;
  int h = _width > 0 ? std::clamp(static_cast<int>(kW * _height / _width), 1, 256) : kW;
  Bitmap b = Rasterise(kW, h);
  if (b.empty()) return {0, 0, 0, 0};
  double r = 0, g = 0, bl = 0, weight = 0;
  for (int y = 0; y < b.height; y++)
    for (int x : {0, 1, b.width - 2, b.width - 1}) {
      const uint8_t* p = &b.rgba[(static_cast<size_t>(y) * b.width + x) * 4];
      double a = p[3] / 255.0;
      r += p[0] * a;
      g += p[1] * a;
      bl += p[2] * a;
      weight += a;
    }
  if (weight <= 0) return {0, 0, 0, 0};
  return {static_cast<float>(r / weight / 255), static_cast<float>(g / weight / 255),
          static_cast<float>(bl / weight / 255), 1};
}

Bitmap Sprite::Rasterise(int w, int h) const {
  Bitmap out;
  SDL_Surface* surface = RasteriseSurface(_bytes, _svg, _width, _height, w, h);
  if (!surface) return out;
  out.width = surface->w;
  out.height = surface->h;
  out.rgba.resize(static_cast<size_t>(out.width) * static_cast<size_t>(out.height) * 4);
  SDL_LockSurface(surface);
  for (int y = 0; y < out.height; y++)
    std::copy_n(static_cast<const uint8_t*>(surface->pixels) + static_cast<ptrdiff_t>(y) * surface->pitch,
                static_cast<size_t>(out.width) * 4, out.rgba.data() + static_cast<size_t>(y) * out.width * 4);
  SDL_UnlockSurface(surface);
  SDL_FreeSurface(surface);
  return out;
}

const Texture* Sprite::TextureFor(DrawContext& ctx, int w, int h) const {
  if (_failed || !ctx.ok()) return nullptr;
  const DrawDeviceId device = ctx.device();
  w = RoundedSide(w);
  h = RoundedSide(h);
  for (auto it = _textures.begin(); it != _textures.end(); ++it) {
    if (it->device != device || it->w != w || it->h != h) continue;
    const Texture* t = it->texture.get();
    std::rotate(it, it + 1, _textures.end());  // now the most recently drawn
    return t;
  }
  Bitmap pixels;
#if defined(__EMSCRIPTEN__)
  // The worker's pixels not back yet: this draw cannot wait for them (nothing else runs while it
  // would), so it draws the picture itself.
  if (auto p = std::find_if(_pending.begin(), _pending.end(), [&](const Pending& q) { return q.w == w && q.h == h; });
      p != _pending.end() && HasTicket(this, w, h)) {
    // The future first: a promise that goes while its future is held makes an exception, which
    // this build cannot make.
    _pending.erase(p);
    ForgetTickets(this, w, h);
  }
#endif
  if (auto p = std::find_if(_pending.begin(), _pending.end(), [&](const Pending& q) { return q.w == w && q.h == h; });
      p != _pending.end()) {
    pixels = p->pixels.get();
    _pending.erase(p);
  } else {
    pixels = Rasterise(w, h);
    ctx._spriteCounts.rasterisedAtDraw++;
    _rasterisedHere++;
  }
  if (pixels.empty()) {
    _failed = true;
    LogWarning("sprite", "cannot rasterise \"" + _name + "\": " + SDL_GetError());
    return nullptr;
  }
  std::unique_ptr<Texture> texture = ctx.CreateTexture(pixels, "\"" + _name + "\"");
  if (!texture) {
    _failed = true;
    return nullptr;
  }
  ctx._spriteCounts.texturesMade++;
  // Known to the device, so that its going takes the textures along.
  if (std::find(_heldOn.begin(), _heldOn.end(), &ctx) == _heldOn.end()) {
    _heldOn.push_back(&ctx);
    ctx._sprites.push_back(this);
  }
  if (_textures.empty()) {
    _textures.reserve(kMaxCachedTextures);
  } else {
    // Past the usual few sizes, the least recently drawn make room, unless the sizes are all
    // small: a dust cloud that grows as it fades is drawn at a dozen, every time it plays.
    auto cachedPixels = [this] {
      long n = 0;
      for (const CachedTexture& t : _textures) n += static_cast<long>(t.w) * t.h;
      return n;
    };
    while (!_textures.empty() && _textures.size() >= kMaxCachedTextures &&
           (_textures.size() >= kMaxCachedSmallTextures || cachedPixels() + static_cast<long>(w) * h > kSmallCachePixels))
      _textures.erase(_textures.begin());
  }
  _textures.push_back({device, w, h, std::move(texture)});
  return _textures.back().texture.get();
}

void Sprite::Prepare(int w, int h) const {
  if (_failed) return;
  w = RoundedSide(w);
  h = RoundedSide(h);
  for (const CachedTexture& t : _textures)
    if (t.w == w && t.h == h) return;
  for (const Pending& p : _pending)
    if (p.w == w && p.h == h) return;
#if defined(__EMSCRIPTEN__)
  // No threads here: the page's picture worker draws it (a bitmap file needs no help).
  const int worker = RasterWorker();
  if (!_svg || worker < 0) return;
  const int ticket = Calls().nextTicket++;
  WorkerTicket& t = Tickets()[ticket];
  t.sprite = this;
  t.w = w;
  t.h = h;
  _pending.push_back({w, h, t.pixels.get_future().share()});
  std::string request(8 + _bytes.size(), '\0');
  const int32_t wh[2] = {w, h};
  std::memcpy(request.data(), wh, sizeof wh);
  std::memcpy(request.data() + 8, _bytes.data(), _bytes.size());
  emscripten_call_worker(worker, "orv_rasterise", request.data(), static_cast<int>(request.size()), Rasterised,
                         reinterpret_cast<void*>(static_cast<intptr_t>(ticket)));
  return;
#endif
  // The worker reads only the sprite's bytes, which never change once it is made; the sprite
  // waits for its workers before it goes (the futures' shared state is held by _pending).
  _pending.push_back({w, h, std::async(std::launch::async, [this, w, h] { return Rasterise(w, h); }).share()});
}

void Sprite::ForgetDevice(DrawContext& ctx) const {
  const DrawDeviceId device = ctx.device();
  std::erase_if(_textures, [device](const CachedTexture& t) { return t.device == device; });
  std::erase(_heldOn, &ctx);
  std::erase(ctx._sprites, this);
}

Sprite::~Sprite() {
#if defined(__EMSCRIPTEN__)
  // The page's worker has a copy of the bytes: nothing to wait for, and what it sends back is
  // dropped.
  _pending.clear();  // before the promises (see TextureFor)
  ForgetTickets(this);
#endif
  for (const Pending& p : _pending) p.pixels.wait();  // the workers read this sprite
  for (DrawContext* ctx : _heldOn) std::erase(ctx->_sprites, this);
}

}  // namespace eng
