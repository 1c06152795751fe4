#pragma once
/// A text label on the canvas. Supports <color=#RRGGBB>...</color> markup, alignment and
/// wrapping; each glyph comes from the first font that has it (DejaVu Sans for Latin and
/// Cyrillic, Droid Sans Fallback for CJK). Glyphs are cached in an atlas, so a label whose text
/// changes every frame does not rasterise a whole string each frame.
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

 private:
  std::string _text;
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
};

}  // namespace eng
