#pragma once
#include <cstdint>

namespace eng {

/// Names one drawing device (a window's renderer, an offscreen target) for as long as the process
/// runs: a device made later never gets the id of one that is gone. 0 is no device.
using DrawDeviceId = uint32_t;

/// A rectangle of whole pixels, origin top left, y down.
struct PixelRect {
  int x = 0, y = 0, w = 0, h = 0;
};

/// Pixels held by a drawing device, made by its DrawContext and drawn only with that context.
/// Textures blend by their alpha and filter linearly when scaled. Freeing one after its device
/// is gone is safe (the device took its pixels along).
class Texture {
 public:
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;
  virtual ~Texture() = default;

  int width() const { return _width; }
  int height() const { return _height; }
  DrawDeviceId device() const { return _device; }
  /// Replaces the pixels of `area` with `argb`: 32-bit 0xAARRGGBB words, `pitch` bytes a row.
  virtual void Update(const PixelRect& area, const uint32_t* argb, int pitch) = 0;

 protected:
  Texture(DrawDeviceId device, int width, int height) : _device(device), _width(width), _height(height) {}

 private:
  DrawDeviceId _device;
  int _width, _height;
};

}  // namespace eng
