#pragma once
/// A picture loaded from assets/ (SVG or PNG), rasterised once per drawn size.
///
/// SVG art is drawn by the SVG rasteriser built into SDL_image, which does not draw <text>, <use>
/// or clip paths; gradients need gradientUnits="userSpaceOnUse" or percentage stops. Art made for
/// the game keeps to plain shapes, paths and those gradients.
#include <filesystem>
#include <future>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/Bitmap.h"
#include "platform/render/Texture.h"

namespace eng {

class DrawContext;

class Sprite {
 public:
  Sprite() = default;
  Sprite(const Sprite&) = delete;  // owns textures
  Sprite& operator=(const Sprite&) = delete;

  /// Resource extensions, in the order they are looked for.
  static std::span<const char* const> Extensions();
  /// Loads the file's bytes and natural size; null when it is not a picture.
  static std::shared_ptr<Sprite> LoadFile(const std::filesystem::path& path);
  /// A sprite from bytes in memory (tests, generated art); `svg` tells the format.
  static std::shared_ptr<Sprite> FromMemory(std::string bytes, bool svg, std::string name = {});

  /// Natural size in pixels (the SVG's width and height, or the PNG's).
  float width() const { return _width; }
  float height() const { return _height; }
  /// Pixels of the natural size per world unit: a 100 px wide sprite is 1 unit wide.
  float pixelsPerUnit = 100;
  Vector2 worldSize() const { return {_width / pixelsPerUnit, _height / pixelsPerUnit}; }
  const std::string& name() const { return _name; }

  /// The sprite rasterised at `w` x `h` device pixels on `ctx`'s device, made once per size and
  /// device and kept (sizes are rounded so a slowly changing size does not rasterise every frame);
  /// null when it cannot be made (logged once).
  const Texture* TextureFor(DrawContext& ctx, int w, int h) const;
  /// Rasterises to `w` x `h` pixels; empty on failure.
  Bitmap Rasterise(int w, int h) const;
  /// The average colour of the picture's left and right edges (a strip of a sixteenth of its
  /// width each), opaque; transparent when it cannot be rasterised. Rasterises a small copy: call
  /// it when the picture changes, not every frame.
  Color AverageSideEdgeColor() const;
  /// Starts rasterising at `w` x `h` device pixels on a worker thread (in a web page, the page's
  /// picture worker; a draw there does not wait for it but draws itself), so that the first draw at
  /// that size only hands the pixels to the device (a picture shown later costs no frame its
  /// rasterising). A draw before the worker is done waits for it. Asking again for a size already
  /// made or under way does nothing.
  void Prepare(int w, int h) const;

  /// Sizes rasterised per sprite at most; the least recently drawn one makes room. A sprite keeps
  /// more, up to kMaxCachedSmallTextures, while all its sizes together hold at most
  /// kSmallCachePixels pixels.
  static constexpr size_t kMaxCachedTextures = 6;
  static constexpr size_t kMaxCachedSmallTextures = 24;
  static constexpr long kSmallCachePixels = 128 * 1024;
  /// Textures this sprite made whose pixels were rasterised by the draw itself (not prepared);
  /// DrawContext::spriteCounts counts them per device.
  long rasterisedAtDraw() const { return _rasterisedHere; }

  ~Sprite();

 private:
  friend class DrawContext;
  /// Drops the textures made on `ctx`'s device, which is going.
  void ForgetDevice(DrawContext& ctx) const;

  // `source` names the bytes in log lines (a file path, or the name given).
  static std::shared_ptr<Sprite> Make(std::string bytes, bool svg, std::string name, const std::string& source);

  struct CachedTexture {
    DrawDeviceId device;
    int w, h;
    std::unique_ptr<Texture> texture;
  };
  std::string _bytes;
  bool _svg = false;
  mutable long _rasterisedHere = 0;
  float _width = 0, _height = 0;
  std::string _name;
  mutable std::vector<CachedTexture> _textures;  // least recently drawn first
  mutable std::vector<DrawContext*> _heldOn;      // the devices it made textures on, still there
  struct Pending {
    int w, h;
    std::shared_future<Bitmap> pixels;
  };
  mutable std::vector<Pending> _pending;  // rasterising on workers, taken by the first draw of that size
  mutable bool _failed = false;                   // rasterising failed once: not tried again
};

}  // namespace eng
