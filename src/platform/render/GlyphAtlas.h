#pragma once
/// The glyphs drawn on one device, rasterised once and packed on shelves into a bounded set of
/// pages: at most kMaxPages of kPageSize x kPageSize pixels and kMaxGlyphs entries. When they
/// are full the atlas starts over (its glyphs are rasterised again as they are drawn), so a run
/// through many sizes and scripts never grows it past that.
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/render/DrawContext.h"
#include "platform/render/FontFace.h"
#include "platform/render/FontLibrary.h"

namespace eng {

class Context;

class GlyphAtlas {
 public:
  static constexpr int kPageSize = 1024;
  static constexpr int kMaxPages = 4;
  static constexpr size_t kMaxGlyphs = 8192;

  /// Where a glyph sits: its page and rectangle (no texture: nothing to draw), and its top-left
  /// relative to the pen on the baseline, in face pixels.
  struct Glyph {
    const Texture* texture = nullptr;
    PixelRect src{};
    int dx = 0, dy = 0;
  };

  /// Glyphs rasterised, page textures made and times an atlas started over, by the atlases of one
  /// engine (`CountsOf(context)`), since it started.
  struct Counts {
    int glyphsRasterised = 0;
    int texturesCreated = 0;
    int resets = 0;
  };
  static Counts& CountsOf(Context& context);

  /// The atlas of `ctx`'s device for the fonts of `context`'s engine, made on first use and
  /// dropped as the device goes.
  static GlyphAtlas& For(DrawContext& ctx, Context& context);
  /// Changes whenever the atlas drops glyphs it handed out (starting over, fonts read again):
  /// layouts made before hold stale places and must be made again. (A device that goes takes its
  /// atlas along; its id is never used again, so layouts made for it are never drawn.)
  uint32_t generation() const { return _generation + _fontLibrary.generation(); }

  /// `cp` of `face`, rasterised and placed the first time it is asked for.
  const Glyph& Resolve(const FontFace& face, char32_t cp);
  int pages() const { return static_cast<int>(_pages.size()); }
  size_t glyphs() const { return _glyphs.size(); }

  GlyphAtlas(DrawContext& ctx, FontLibrary& fonts, Counts& counts);

 private:
  struct Page {
    std::unique_ptr<Texture> texture;
    int x = 0, y = 0, shelfHeight = 0;
  };

  // A place for a w x h block; null when there is none left (then the atlas starts over).
  Page* Allocate(int w, int h, int& x, int& y);
  void StartOver();

  DrawContext& _ctx;
  FontLibrary& _fontLibrary;
  Counts& _counts;
  uint32_t _generation = 1;
  std::vector<Page> _pages;
  size_t _current = 0;  // the page being filled
  std::unordered_map<uint64_t, Glyph> _glyphs;
  uint32_t _fonts;    // the font generation the glyphs belong to
  bool _full = false;  // a page could not be made: do not try again
  GlyphBitmap _bitmap;
  std::vector<uint32_t> _padded;
};

}  // namespace eng
