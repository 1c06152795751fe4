#pragma once
/// A text label on the canvas. Supports <color=#RRGGBB>...</color> markup, alignment and
/// wrapping; each glyph comes from the first font that has it (DejaVu Sans for Latin and
/// Cyrillic, Droid Sans Fallback for CJK). Glyphs are cached in an atlas, so a label whose text
/// changes every frame does not rasterise a whole string each frame.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Ui.h"

namespace eng {

enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };

/// A run of text in one colour and one font, after markup and font fallback.
struct TextRun {
  std::string text;  // UTF-8
  Color color;
  int font = 0;  // index into the font chain
};

namespace detail {
/// One code point of a label being laid out; x and advance in device pixels.
struct TextGlyph {
  char32_t cp = 0;
  Color color;
  int font = 0;
  int x = 0;
  int advance = 0;
};
/// A laid-out line: glyphs [begin, end) and its width in device pixels (trailing spaces excluded).
struct TextLine {
  int begin = 0, end = 0;
  int width = 0;
};
/// A glyph ready to draw: its atlas texture and rectangle, and where it goes relative to the
/// label rectangle's top-left corner, in logical pixels.
struct TextQuad {
  SDL_Texture* texture = nullptr;
  SDL_Rect src{};
  SDL_FRect dst{};
  Color color;
};
}  // namespace detail

class Text final : public UiElement {
  ENG_COMPONENT(Text)
 public:
  const std::string& text() const { return _text; }
  /// Sets the text; an unchanged text costs nothing.
  void SetText(std::string_view text);
  int fontSize = 32;
  TextAnchor alignment = TextAnchor::MiddleCenter;
  bool wrap = true;
  bool richText = true;
  /// Outline thickness in pixels (0: none), drawn in `outlineColor` for legibility over pictures.
  int outline = 0;
  Color outlineColor{0, 0, 0, 0.6f};

  void Draw(RenderContext& ctx) override;
  void Fields(FieldVisitor& v) override;

  /// Glyphs rasterised into atlases since start-up (tests and tools check the cache with it).
  static int LastRasterisedGlyphs();
  /// Atlas textures created since start-up.
  static int AtlasTexturesCreated();
  /// The lines `text` breaks into in a box `width` logical pixels wide, at `fontSize` (markup
  /// removed when `richText`). Needs fonts, not a renderer.
  static std::vector<std::string> LayoutLines(std::string_view text, int fontSize, float width, bool wrap = true,
                                              bool richText = true);
  /// The width in logical pixels of the widest line of `text`, without wrapping.
  static float LineWidth(std::string_view text, int fontSize, bool richText = true);
  /// Forgets the glyph atlases made for `renderer`; call it before destroying the renderer.
  static void ReleaseRenderer(SDL_Renderer* renderer);

 private:
  void Relayout(SDL_Renderer* renderer, float pixelScale, float width, float height);

  std::string _text;
  // The cached layout and what it was made for.
  std::vector<detail::TextGlyph> _glyphs;
  std::vector<detail::TextLine> _lines;
  std::vector<detail::TextQuad> _quads;
  std::string _laidText;
  SDL_Renderer* _laidRenderer = nullptr;
  uint32_t _laidGeneration = 0;
  int _laidFontSize = 0;
  float _laidScale = 0, _laidWidth = -1, _laidHeight = -1;
  TextAnchor _laidAlignment = TextAnchor::MiddleCenter;
  bool _laidWrap = false, _laidRichText = false;
};

/// Splits `text` into coloured runs by its <color=#RRGGBB>...</color> markup (`base` outside any
/// tag); unknown or malformed tags stay as text.
std::vector<TextRun> ParseColorMarkup(std::string_view text, Color base);
/// Splits each run further by the first font of the chain that has each glyph.
std::vector<TextRun> SplitByFont(const std::vector<TextRun>& runs);

/// The fonts used for labels, looked up once: $ORVANTA_FONTS (a colon-separated list of files) or
/// the Debian paths of DejaVu Sans and Droid Sans Fallback.
class FontLibrary {
 public:
  static const std::vector<std::string>& Paths();
  /// Whether font `index` of the chain has the code point.
  static bool HasGlyph(int index, char32_t codepoint);
  static int Count();
  /// The first font of the chain that has the code point (0 when none has it).
  static int FontFor(char32_t codepoint);
  /// Closes the fonts and every glyph atlas and reads the font list again (tools and tests that
  /// change $ORVANTA_FONTS). Every renderer that labels drew with must still exist.
  static void Reload();
};

}  // namespace eng
