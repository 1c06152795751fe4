#include "platform/render/Renderer.h"

#include "platform/render/Image.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <typeinfo>

#include "platform/core/Camera.h"
#include "platform/core/FrameEvents.h"
#include "platform/core/Log.h"
#include "platform/core/Overlay.h"
#include "platform/core/Resources.h"
#include "platform/render/Canvas.h"
#include "platform/render/Image.h"
#include "platform/render/OffscreenTarget.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/internal/ImageLibrary.h"
#include "platform/render/internal/SdlDrawContext.h"

namespace eng {
namespace {

// The engine's overlays (none before the renderer is added to an engine).
const std::vector<Overlay*>& OverlaysOf(const Engine* engine) {
  static const std::vector<Overlay*> none;
  return engine ? engine->overlays() : none;
}

constexpr Color kDefaultBackground{0, 0, 0, 1};  // with no camera
constexpr float kDegToRad = 3.14159265358979f / 180.0f;

// A canvas inside another canvas is drawn as part of the outer one.
bool HasCanvasAbove(const Transform* t) {
  for (const Transform* p = t->parent(); p; p = p->parent())
    if (p->gameObject()->GetComponent<Canvas>()) return true;
  return false;
}

void DrawUi(Transform* t, DrawContext& ctx) {
  GameObject* go = t->gameObject();
  if (!go->activeInHierarchy()) return;
  for (auto& c : go->components())
    if (auto* e = dynamic_cast<UiElement*>(c.get()); e && e->enabled()) e->Draw(ctx);
  const auto& children = t->children();
  for (size_t i = 0; i < children.size(); i++) DrawUi(children[i], ctx);
}

// A sprite or a canvas root, in draw order: by sorting order, then by creation order.
template <class T>
struct DrawItem {
  int order;
  uint32_t index;
  T* item;
  bool operator<(const DrawItem& o) const { return order != o.order ? order < o.order : index < o.index; }
};

// A growable in-memory file for SDL_image to write a PNG into.
struct MemoryFile {
  std::vector<unsigned char>* bytes;
  Sint64 pos;
};

MemoryFile& FileOf(SDL_RWops* rw) { return *static_cast<MemoryFile*>(rw->hidden.unknown.data1); }

SDL_RWops* OpenMemoryFile(MemoryFile& file) {
  SDL_RWops* rw = SDL_AllocRW();
  if (!rw) return nullptr;
  rw->type = SDL_RWOPS_UNKNOWN;
  rw->hidden.unknown.data1 = &file;
  rw->size = [](SDL_RWops* c) -> Sint64 { return static_cast<Sint64>(FileOf(c).bytes->size()); };
  rw->seek = [](SDL_RWops* c, Sint64 offset, int whence) -> Sint64 {
    MemoryFile& f = FileOf(c);
    Sint64 base = whence == RW_SEEK_SET ? 0 : whence == RW_SEEK_CUR ? f.pos : static_cast<Sint64>(f.bytes->size());
    if (base + offset < 0) return SDL_SetError("seek before the start");
    f.pos = base + offset;
    return f.pos;
  };
  rw->read = [](SDL_RWops* c, void* ptr, size_t size, size_t count) -> size_t {
    MemoryFile& f = FileOf(c);
    size_t have = f.pos < static_cast<Sint64>(f.bytes->size()) ? f.bytes->size() - static_cast<size_t>(f.pos) : 0;
    size_t n = size ? std::min(count, have / size) : 0;
    std::copy_n(f.bytes->data() + f.pos, n * size, static_cast<unsigned char*>(ptr));
    f.pos += static_cast<Sint64>(n * size);
    return n;
  };
  rw->write = [](SDL_RWops* c, const void* ptr, size_t size, size_t count) -> size_t {
    MemoryFile& f = FileOf(c);
    size_t n = size * count;
    size_t end = static_cast<size_t>(f.pos) + n;
    if (end > f.bytes->size()) f.bytes->resize(end);
    std::copy_n(static_cast<const unsigned char*>(ptr), n, f.bytes->data() + f.pos);
    f.pos = static_cast<Sint64>(end);
    return count;
  };
  rw->close = [](SDL_RWops* c) -> int {
    SDL_FreeRW(c);
    return 0;
  };
  return rw;
}

}  // namespace

struct Renderer::Impl {
  RendererOptions options;
  bool ok = true;
  bool videoStarted = false;
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;  // the window's
  std::unique_ptr<SdlDrawContext> windowContext;
  std::unique_ptr<OffscreenTarget> canvas;  // headless drawing target
  DrawContext* context = nullptr;           // the one of the two in use
  bool drawHeadless = false;
  bool paused = false;
  bool drawn = false;
  bool fullscreen = false;
  std::vector<DrawItem<SpriteRenderer>> sprites;
  std::vector<DrawItem<Canvas>> canvases;
  std::vector<unsigned char> readBuffer;
  // What the hidden pictures were last prepared for: the scene (by the count of scenes loaded)
  // and the pixel scale.
  size_t preparedLoads = 0;
  float preparedScale = 0;
  // Window runs asked for a screenshot keep each frame, since the back buffer is gone once shown.
  std::vector<unsigned char> kept;

  bool HeadlessDrawing() const { return drawHeadless || !options.screenshotPath.empty(); }

  void Fail(const std::string& why) {
    LogError("render", "cannot open a window: " + why);
    ok = false;
    if (renderer) SDL_DestroyRenderer(renderer);
    if (window) SDL_DestroyWindow(window);
    if (videoStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    renderer = nullptr;
    window = nullptr;
    videoStarted = false;
  }

  /// The window's icon, from the engine's resources (once the renderer is added to one).
  void SetWindowIcon(Resources& resources) {
    if (!window || options.icon.empty()) return;
    if (auto sprite = resources.Load<Sprite>(options.icon))
      if (Bitmap icon = sprite->Rasterise(64, 64); !icon.empty())
        if (SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(icon.rgba.data(), icon.width, icon.height, 32,
                                                                      icon.width * 4, SDL_PIXELFORMAT_RGBA32)) {
          SDL_SetWindowIcon(window, surface);
          SDL_FreeSurface(surface);
        }
  }

  void OpenWindow() {
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return Fail(SDL_GetError());
    videoStarted = true;
    int w = options.width, h = options.height;
    // A tall portrait window must fit a short landscape display.
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.h > 0 && h > usable.h * 9 / 10) {
      float shrink = static_cast<float>(usable.h) * 0.9f / static_cast<float>(h);
      w = std::max(1, static_cast<int>(static_cast<float>(w) * shrink));
      h = std::max(1, static_cast<int>(static_cast<float>(h) * shrink));
    }
    window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                              SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window) return Fail(SDL_GetError());
    renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer) return Fail(SDL_GetError());
    SDL_RenderSetLogicalSize(renderer, options.width, options.height);
    windowContext = std::make_unique<SdlDrawContext>(renderer);
    context = windowContext.get();
  }

  bool EnsureCanvas() {
    if (context) return true;
    canvas = std::make_unique<OffscreenTarget>(options.width, options.height);
    if (!canvas->ok()) {  // logged
      canvas.reset();
      ok = false;
      return false;
    }
    context = &canvas->context();
    return true;
  }

  float PixelScale() const {
    if (!window) return 1;
    int ow = 0, oh = 0;
    if (SDL_GetRendererOutputSize(renderer, &ow, &oh) != 0 || ow <= 0 || oh <= 0) return 1;
    return std::min(static_cast<float>(ow) / static_cast<float>(options.width),
                    static_cast<float>(oh) / static_cast<float>(options.height));
  }

  /// Once per scene and pixel scale: the pictures of what shows later (panels, the overlays'
  /// cards) start rasterising on worker threads, so that their first draw costs no frame.
  void PrepareHidden(Scene& scene, const std::vector<Overlay*>& overlays, size_t loads) {
    const float scale = PixelScale();
    if (loads == preparedLoads && scale == preparedScale) return;
    preparedLoads = loads;
    preparedScale = scale;
    for (auto& o : scene.objects()) {
      if (o->activeInHierarchy()) continue;
      if (auto* image = o->GetComponent<Image>(); image && image->prepareWhileHidden) image->Prepare(scale);
    }
    for (Overlay* overlay : overlays)
      if (!overlay->shown()) overlay->PrepareOverlay(scale);
  }

  void Draw(Scene& scene, const std::vector<Overlay*>& overlays) {
    DrawContext& ctx = *context;
    const int W = options.width, H = options.height;
    ctx.pixelScale = PixelScale();
    ctx.screenWidth = W;
    ctx.screenHeight = H;
    Camera* cam = Camera::main(&scene);
    const Color bg = cam ? cam->backgroundColor : kDefaultBackground;
    const Color bars = cam && cam->letterboxColor.a > 0 ? cam->letterboxColor : bg;
    // The clear reaches the whole window, bars included; the view then gets its own background.
    ctx.Clear(Color{bars.r, bars.g, bars.b, 1});
    if (!(bars == bg)) ctx.FillRect({0, 0, static_cast<float>(W), static_cast<float>(H)}, Color{bg.r, bg.g, bg.b, 1});

    sprites.clear();
    canvases.clear();
    uint32_t index = 0;
    for (auto& o : scene.objects()) {
      if (!o->activeInHierarchy()) continue;
      for (auto& c : o->components()) {
        // Both classes are final: a type compare is cheaper than a cast on every component.
        const ComponentTypeId type = c->TypeId();
        if (type == ComponentType<SpriteRenderer>::id()) {
          auto* s = static_cast<SpriteRenderer*>(c.get());
          if (s->enabled() && s->sprite) sprites.push_back({s->sortingOrder, index++, s});
        } else if (type == ComponentType<Canvas>::id()) {
          auto* cv = static_cast<Canvas*>(c.get());
          if (cv->enabled() && !HasCanvasAbove(o->transform()))
            canvases.push_back({cv->sortingOrder, index++, cv});
        }
      }
    }
    std::sort(sprites.begin(), sprites.end());
    std::sort(canvases.begin(), canvases.end());

    // Canvases with a negative sorting order are backdrops behind the world. In a window of
    // another shape than the view they cover the whole window, so the bars around the play area
    // show the stage and not a flat colour; the world and the interface keep to the view.
    size_t firstFront = 0;
    while (firstFront < canvases.size() && canvases[firstFront].order < 0) firstFront++;
    if (firstFront > 0) {
      const bool whole = ctx.BeginWholeTarget();
      for (size_t i = 0; i < firstFront; i++) DrawUi(canvases[i].item->transform(), ctx);
      if (whole) ctx.EndWholeTarget();
    }

    if (cam && cam->orthographicSize > 0) {
      Vector3 c = cam->transform()->position();
      float halfH = cam->orthographicSize;
      float halfW = halfH * static_cast<float>(W) / static_cast<float>(H);
      float ppu = static_cast<float>(H) / (2 * halfH);
      for (const auto& s : sprites) DrawSprite(ctx, *s.item, c, halfW, halfH, ppu);
    }

    for (size_t i = firstFront; i < canvases.size(); i++) DrawUi(canvases[i].item->transform(), ctx);
    // The engine's own screens go over all of it.
    for (Overlay* overlay : overlays)
      if (overlay->shown()) overlay->DrawOverlay(ctx);
    drawn = true;
  }

  void DrawSprite(DrawContext& ctx, SpriteRenderer& s, Vector3 cam, float halfW, float halfH, float ppu) {
    if (s.tint.a <= 0) return;
    Transform* t = s.transform();
    Vector2 size = s.drawSize();
    Vector3 scale = t->lossyScale();
    float w = size.x * std::fabs(scale.x), h = size.y * std::fabs(scale.y);
    if (!(w > 0) || !(h > 0)) return;
    Vector3 p = t->position();
    float rotation = t->rotation();
    // Cull by the rotated rectangle's bounding box.
    float cs = 1, sn = 0;
    if (rotation != 0) {
      cs = std::fabs(std::cos(rotation * kDegToRad));
      sn = std::fabs(std::sin(rotation * kDegToRad));
    }
    float ex = 0.5f * (w * cs + h * sn), ey = 0.5f * (w * sn + h * cs);
    if (p.y + ey < cam.y - halfH || p.y - ey > cam.y + halfH) return;
    // Sticking out past one side: the copy one view's width over shows the rest at the other.
    if (s.wrapAcrossView && p.x + ex > cam.x + halfW) DrawSpriteAt(ctx, s, {p.x - 2 * halfW, p.y, p.z}, w, h, cam, ppu);
    if (s.wrapAcrossView && p.x - ex < cam.x - halfW) DrawSpriteAt(ctx, s, {p.x + 2 * halfW, p.y, p.z}, w, h, cam, ppu);
    if (p.x + ex < cam.x - halfW || p.x - ex > cam.x + halfW) return;
    DrawSpriteAt(ctx, s, p, w, h, cam, ppu);
  }

  void DrawSpriteAt(DrawContext& ctx, SpriteRenderer& s, Vector3 p, float w, float h, Vector3 cam, float ppu) {
    Transform* t = s.transform();
    Vector3 scale = t->lossyScale();
    float rotation = t->rotation();
    float pw = w * ppu, ph = h * ppu;
    float sx = (p.x - cam.x) * ppu + static_cast<float>(options.width) * 0.5f;
    float sy = static_cast<float>(options.height) * 0.5f - (p.y - cam.y) * ppu;
    const ScreenRect dst{sx - pw * 0.5f, sy - ph * 0.5f, pw, ph};
    const Flip flip = scale.x < 0 ? (scale.y < 0 ? Flip::Both : Flip::Horizontal)
                                  : (scale.y < 0 ? Flip::Vertical : Flip::None);
    // The world turns counter-clockwise with y up; the screen turns clockwise with y down.
    ctx.DrawSprite(*s.sprite, static_cast<int>(std::ceil(pw * ctx.pixelScale)),
                   static_cast<int>(std::ceil(ph * ctx.pixelScale)), dst, s.tint, -rotation, flip);
  }

  // The window's back buffer at the canvas's logical size, rows from the top.
  bool ReadWindow(std::vector<unsigned char>& rgb) {
    int w = 0, h = 0;
    return ReadWindow(rgb, false, w, h);
  }
  /// The view's pixels: at the canvas size, or (`fullSize`) at the size the window shows them.
  bool ReadWindow(std::vector<unsigned char>& rgb, bool fullSize, int& width, int& height) {
    int ow = 0, oh = 0;
    if (SDL_GetRendererOutputSize(renderer, &ow, &oh) != 0 || ow <= 0 || oh <= 0) return false;
    readBuffer.resize(static_cast<size_t>(ow) * static_cast<size_t>(oh) * 3);
    // The read covers the letterboxed view, written from the buffer's start with the output's pitch.
    if (SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGB24, readBuffer.data(), ow * 3) != 0) return false;
    SDL_Rect view;
    float scaleX = 1, scaleY = 1;
    SDL_RenderGetViewport(renderer, &view);
    SDL_RenderGetScale(renderer, &scaleX, &scaleY);
    int vw = std::clamp(static_cast<int>(static_cast<float>(view.w) * scaleX), 1, ow);
    int vh = std::clamp(static_cast<int>(static_cast<float>(view.h) * scaleY), 1, oh);
    const int W = fullSize ? vw : options.width, H = fullSize ? vh : options.height;
    width = W;
    height = H;
    rgb.resize(static_cast<size_t>(W) * static_cast<size_t>(H) * 3);
    for (int y = 0; y < H; y++) {
      int srcY = std::min(vh - 1, y * vh / H);
      for (int x = 0; x < W; x++) {
        int srcX = std::min(vw - 1, x * vw / W);
        const unsigned char* src = &readBuffer[(static_cast<size_t>(srcY) * ow + srcX) * 3];
        unsigned char* dst = &rgb[(static_cast<size_t>(y) * W + x) * 3];
        dst[0] = src[0];
        dst[1] = src[1];
        dst[2] = src[2];
      }
    }
    return true;
  }

  void Close() {
    context = nullptr;
    windowContext.reset();  // the texture caches let go while the renderer is still there
    if (renderer) SDL_DestroyRenderer(renderer);
    renderer = nullptr;
    canvas.reset();
    if (window) SDL_DestroyWindow(window);
    window = nullptr;
    if (videoStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    videoStarted = false;
  }
};

Renderer::Renderer(RendererOptions options) : _impl(std::make_unique<Impl>()) {
  if (options.width <= 0 || options.height <= 0) {
    LogWarning("render", "canvas size must be positive; using 540 x 960");
    options.width = 540;
    options.height = 960;
  }
  _impl->options = std::move(options);
  if (!_impl->options.headless) _impl->OpenWindow();
}

void Renderer::Added() {
  engine()->context().screen().SetSize(_impl->options.width, _impl->options.height);
  _impl->SetWindowIcon(engine()->context().resources());
}

Renderer::~Renderer() {
  const std::string& path = _impl->options.screenshotPath;
  if (!path.empty()) {
    if (_impl->drawn)
      WriteScreenshot(path);
    else
      LogWarning("render", "no frame was drawn; no screenshot written to " + path);
  }
  _impl->Close();
}

bool Renderer::ok() const { return _impl->ok; }

bool Renderer::fullscreen() const { return _impl->fullscreen; }

bool Renderer::hasWindow() const { return _impl->window != nullptr; }

DrawContext::SpriteCounts Renderer::spriteCounts() const {
  return _impl->context ? _impl->context->spriteCounts() : DrawContext::SpriteCounts{};
}

void Renderer::SetDrawHeadless(bool draw) { _impl->drawHeadless = draw; }

void Renderer::SetPaused(bool paused) { _impl->paused = paused; }

void Renderer::BeginFrame() {
  Impl& m = *_impl;
  if (!m.window) return;
  for (const InputEvent& e : engine()->context().frameEvents().Current()) {
    if (e.kind != InputEvent::Kind::KeyDown || e.repeat) continue;
    bool altEnter = (e.key == Key::Return || e.key == Key::KeypadEnter) && e.alt;
    if (e.key != Key::F11 && !altEnter) continue;
    bool want = !m.fullscreen;
    if (SDL_SetWindowFullscreen(m.window, want ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0)
      m.fullscreen = want;
    else
      LogWarning("render", std::string("cannot switch fullscreen: ") + SDL_GetError());
  }
}

void Renderer::Render(Scene& scene) {
  Impl& m = *_impl;
  if (!m.ok || m.paused) return;
  const size_t loads = engine() ? engine()->scenesLoaded().size() : 0;
  if (m.window) {
    m.PrepareHidden(scene, OverlaysOf(engine()), loads);
    m.Draw(scene, OverlaysOf(engine()));
    if (!m.options.screenshotPath.empty()) m.ReadWindow(m.kept);
    SDL_RenderPresent(m.renderer);
    return;
  }
  if (!m.HeadlessDrawing() || !m.EnsureCanvas()) return;
  m.PrepareHidden(scene, OverlaysOf(engine()), loads);
  m.Draw(scene, OverlaysOf(engine()));
  m.canvas->Flush();
}

bool Renderer::KeepRunning() { return true; }

bool Renderer::CaptureRGB(std::vector<unsigned char>& rgb, int& width, int& height) {
  Impl& m = *_impl;
  if (!m.context || !m.drawn) return false;
  width = m.options.width;
  height = m.options.height;
  if (m.window) {
    // What was drawn has been shown: draw the running scene again, or fall back on the kept frame.
    if (Scene* scene = engine() ? engine()->activeScene() : nullptr) {
      m.Draw(*scene, OverlaysOf(engine()));
      return m.ReadWindow(rgb);
    }
    if (m.kept.empty()) return false;
    rgb = m.kept;
    return true;
  }
  return m.canvas->ReadRGB(rgb);  // logs a failure
}

bool Renderer::CaptureFrame(std::vector<unsigned char>& rgb, int& width, int& height) {
  Impl& m = *_impl;
  if (!m.window && !m.HeadlessDrawing())
    if (Scene* scene = engine() ? engine()->activeScene() : nullptr; scene && m.EnsureCanvas())
      m.Draw(*scene, OverlaysOf(engine()));
  return CaptureRGB(rgb, width, height);
}

bool Renderer::CaptureScreen(std::vector<unsigned char>& rgb, int& width, int& height) {
  Impl& m = *_impl;
  Scene* scene = engine() ? engine()->activeScene() : nullptr;
  if (!m.window || !scene || !m.context || !m.drawn) return CaptureFrame(rgb, width, height);
  m.Draw(*scene, OverlaysOf(engine()));
  return m.ReadWindow(rgb, true, width, height);
}

bool Renderer::WriteScreenshot(const std::string& path) {
  // A headless run that drew nothing so far draws the running scene now: a screenshot at the end
  // costs one software frame instead of one every frame.
  Impl& m = *_impl;
  // (A frame drawn on the way, for a capture, is an older one: drawn again.)
  if (!m.window && !m.HeadlessDrawing())
    if (Scene* scene = engine() ? engine()->activeScene() : nullptr; scene && m.EnsureCanvas()) m.Draw(*scene, OverlaysOf(engine()));
  std::vector<unsigned char> rgb, png;
  int w = 0, h = 0;
  if (!CaptureRGB(rgb, w, h)) {
    LogWarning("render", "no frame to write to " + path);
    return false;
  }
  if (!EncodePng(rgb, w, h, png)) return false;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  out.close();
  if (!out) {
    LogWarning("render", "cannot write the screenshot " + path);
    return false;
  }
  return true;
}

namespace {

// `pixels` holds `width` x `height` pixels of `channels` bytes each, RGB or RGBA.
bool EncodePixels(const unsigned char* pixels, size_t bytes, int width, int height, int channels,
                  std::vector<unsigned char>& png) {
  png.clear();
  if (width <= 0 || height <= 0 || bytes < static_cast<size_t>(width) * static_cast<size_t>(height) * channels) {
    LogWarning("render", channels == 3 ? "PNG encoding needs width x height x 3 bytes"
                                       : "PNG encoding needs width x height x 4 bytes");
    return false;
  }
  // SDL only reads the pixels; the surface merely borrows them.
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
      const_cast<unsigned char*>(pixels), width, height, channels * 8, width * channels,
      channels == 3 ? SDL_PIXELFORMAT_RGB24 : SDL_PIXELFORMAT_RGBA32);
  if (!surface) {
    LogWarning("render", std::string("cannot encode a PNG: ") + SDL_GetError());
    return false;
  }
  MemoryFile file{&png, 0};
  SDL_RWops* rw = OpenMemoryFile(file);
  const ImageLibrary* images = Images();
  int result = rw && images ? images->SavePNG_RW(surface, rw, 0) : -1;
  if (rw) SDL_FreeRW(rw);
  SDL_FreeSurface(surface);
  if (result != 0) {
    LogWarning("render", std::string("cannot encode a PNG: ") + SDL_GetError());
    png.clear();
    return false;
  }
  return true;
}

}  // namespace

bool Renderer::EncodePng(const std::vector<unsigned char>& rgb, int width, int height,
                         std::vector<unsigned char>& png) {
  return EncodePixels(rgb.data(), rgb.size(), width, height, 3, png);
}

bool Renderer::EncodePng(const Bitmap& pixels, std::vector<unsigned char>& png) {
  return EncodePixels(pixels.rgba.data(), pixels.rgba.size(), pixels.width, pixels.height, 4, png);
}

}  // namespace eng
