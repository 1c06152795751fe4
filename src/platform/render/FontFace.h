#pragma once
/// One font file opened at one pixel size: its metrics, the advance and kerning of its glyphs,
/// and their bitmaps.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace eng {

/// A glyph's ink as a face draws it: white with coverage in alpha, as 0xAARRGGBB words row by row
/// (`width` to a row), cropped to the ink, and where its top-left sits relative to the pen on the
/// baseline, in pixels with y down.
struct GlyphBitmap {
  int width = 0, height = 0;
  int dx = 0, dy = 0;
  std::vector<uint32_t> argb;
};

class FontFace {
 public:
  /// Opens font `fontIndex` of the chain from `path` at `pixelSize`; a font that cannot be opened
  /// logs one line and leaves a face without glyphs.
  FontFace(const std::string& path, int fontIndex, int pixelSize);
  ~FontFace();
  FontFace(const FontFace&) = delete;
  FontFace& operator=(const FontFace&) = delete;

  bool ok() const { return _native != nullptr; }
  int index() const { return _index; }
  int size() const { return _size; }
  /// Names the face's glyphs in caches: the same font and size give the same key once reopened.
  uint32_t key() const { return static_cast<uint32_t>(_index) << 16 | static_cast<uint32_t>(_size & 0xFFFF); }
  int ascent() const { return _ascent; }
  int descent() const { return _descent; }

  bool HasGlyph(char32_t cp) const;
  /// The pen's advance past `cp` (0 for invisible code points), looked up once.
  int Advance(char32_t cp) { return cp < 128 && _ascii[cp] >= 0 ? _ascii[cp] : LookUpAdvance(cp); }
  /// The kerning between two neighbouring code points.
  int Kerning(char32_t previous, char32_t cp) const;
  /// Draws `cp` into `out`; false when it has no ink (out is then empty).
  bool Rasterise(char32_t cp, GlyphBitmap& out) const;

 private:
  int LookUpAdvance(char32_t cp);

  struct Native;
  std::unique_ptr<Native> _native;
  int _index = 0;
  int _size = 0;
  int _ascent = 0, _descent = 0;
  std::array<int, 128> _ascii;
  std::unordered_map<char32_t, int> _advances;
};

}  // namespace eng
