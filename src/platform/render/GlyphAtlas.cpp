/*
 * Keeps rasterised glyphs packed in shared texture pages for one drawing context. Resolve looks a
 * glyph up by face and code point; on a miss it rasterises it, finds room through Allocate,
 * uploads the pixels and remembers the result. When the pages or the glyph table are full, or the
 * fonts were reloaded, everything is forgotten and packing starts again from the first page.
 */
#include "platform/render/GlyphAtlas.h"

#include <algorithm>

#include "platform/core/Context.h"
#include "platform/render/FontLibrary.h"
#include "platform/render/Utf8.h"

namespace eng {

GlyphAtlas::Counts& GlyphAtlas::CountsOf(Context& context) { return context.Get<Counts>(); }

GlyphAtlas& GlyphAtlas::For(DrawContext& ctx, Context& context) {
  std::unique_ptr<GlyphAtlas>& atlas = ctx.glyphAtlas();
  if (!atlas) atlas = std::make_unique<GlyphAtlas>(ctx, FontLibrary::Of(context), CountsOf(context));
  return *atlas;
}

GlyphAtlas::GlyphAtlas(DrawContext& ctx, FontLibrary& fonts, Counts& counts)
    : _ctx(ctx), _fontLibrary(fonts), _counts(counts), _fonts(fonts.generation()) {}

// References returned by Resolve earlier dangle after this, and their places in the pages get
// reused.
void GlyphAtlas::StartOver() {
  // The page textures stay: every glyph placed from now on overwrites its block, border included.
  _glyphs.clear();
  for (Page& p : _pages) p.x = p.y = p.shelfHeight = 0;
  _current = 0;
  ++_generation;
  ++_counts.resets;
}

// Packs blocks left to right on shelves; a shelf is as tall as its tallest block, and the next one
// starts below it.
GlyphAtlas::Page* GlyphAtlas::Allocate(int w, int h, int& x, int& y) {
  if (w > kPageSize || h > kPageSize) return nullptr;
  while (_current < _pages.size()) {
    Page& p = _pages[_current];
    if (p.x + w > kPageSize) {
      p.y += p.shelfHeight;
      p.x = 0;
      p.shelfHeight = 0;
    }
    if (p.y + h <= kPageSize) {
      x = p.x;
      y = p.y;
      p.x += w;
      p.shelfHeight = std::max(p.shelfHeight, h);
      return &p;
    }
    // Stays on the last page, so a smaller block can still be tried there later.
    if (_current + 1 == _pages.size()) break;
    ++_current;
  }
  if (_pages.size() >= static_cast<size_t>(kMaxPages) || _full) return nullptr;
  std::unique_ptr<Texture> texture = _ctx.CreateTexture(kPageSize, kPageSize, "a glyph atlas page");
  if (!texture) {
    _full = true;  // logged; no further attempts
    return nullptr;
  }
  ++_counts.texturesCreated;
  // The new page starts with this block already placed at its top left corner.
  _pages.push_back(Page{std::move(texture), w, 0, h});
  _current = _pages.size() - 1;
  x = 0;
  y = 0;
  return &_pages.back();
}

const GlyphAtlas::Glyph& GlyphAtlas::Resolve(const FontFace& face, char32_t cp) {
  if (_fonts != _fontLibrary.generation()) {  // the faces the keys name are gone
    StartOver();
    _fonts = _fontLibrary.generation();
  }
  // Font 1 at size 24 has face key 0x00010018, so the letter A (0x41) gets 0x0001001800000041.
  const uint64_t key = (static_cast<uint64_t>(face.key()) << 32) | cp;
  if (auto it = _glyphs.find(key); it != _glyphs.end()) return it->second;
  if (_glyphs.size() >= kMaxGlyphs) StartOver();

  Glyph glyph;
  if (face.ok() && !HasNoInk(cp)) {
    ++_counts.glyphsRasterised;
    if (face.Rasterise(cp, _bitmap)) {
      const int w = _bitmap.width, h = _bitmap.height;
      // One transparent pixel around each glyph so filtering never picks up a neighbour.
      const int pw = w + 2, ph = h + 2;
      int px = 0, py = 0;
      Page* page = Allocate(pw, ph, px, py);
      // Starting over helps only a block that fits an empty page.
      if (!page && pw <= kPageSize && ph <= kPageSize && !_full) {
        StartOver();
        page = Allocate(pw, ph, px, py);
      }
      if (page) {
        _padded.assign(static_cast<size_t>(pw) * ph, 0);
        for (int y = 0; y < h; ++y)
          std::copy_n(_bitmap.argb.begin() + y * w, w, _padded.begin() + (y + 1) * pw + 1);
        // The row pitch is in bytes, four to a pixel.
        page->texture->Update(PixelRect{px, py, pw, ph}, _padded.data(), pw * 4);
        glyph.texture = page->texture.get();
        glyph.src = PixelRect{px + 1, py + 1, w, h};
        glyph.dx = _bitmap.dx;
        glyph.dy = _bitmap.dy;
      }
    }
  }
  // Glyphs without ink are stored too, with no texture, so they are not rasterised again.
  return _glyphs.emplace(key, glyph).first->second;
}

}  // namespace eng
