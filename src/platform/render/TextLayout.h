#pragma once
/// A text laid out in lines with the faces of one size: markup removed, each code point with its
/// colour, its font of the chain and its place on its line, breaking at "\n" and, in a box of a
/// given width, at spaces or between CJK characters (within a word only when the word alone is too
/// wide). Positions are in the faces' pixels.
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/ColorMarkup.h"
#include "platform/render/FontFace.h"

namespace eng {

class FontLibrary;

class TextLayout {
 public:
  struct Glyph {
    char32_t cp = 0;
    Color color;
    int font = 0;
    int x = 0;  // from the line's start
    int advance = 0;
  };
  /// Glyphs [begin, end) and the line's width, trailing spaces excluded.
  struct Line {
    int begin = 0, end = 0;
    int width = 0;
  };

  /// Lays out `text` (its <color> markup applied when `richText`, `base` outside any tag) with
  /// `faces`, one per font of the chain, wrapping at `maxWidth` (0: only at "\n").
  /// With `display`, glyphs come from the display font where it has them.
  void Build(FontLibrary& fonts, std::string_view text, bool richText, Color base, const std::vector<FontFace*>& faces,
             float maxWidth, bool display = false);

  const std::vector<Glyph>& glyphs() const { return _glyphs; }
  const std::vector<Line>& lines() const { return _lines; }
  /// The text of line `i`, as UTF-8.
  std::string LineText(size_t i) const;
  /// The widest line's width.
  int Widest() const;
  /// A word alone was wider than the box, so a line ended inside it.
  bool brokeWithinWord() const { return _brokeWithinWord; }
  /// The line height and ascent of the fonts the text uses (of the first font when it is empty).
  void Metrics(const std::vector<FontFace*>& faces, int& lineHeight, int& ascent) const;

 private:
  void Decode(FontLibrary& fonts, std::string_view text, bool richText, Color base, bool display);
  void BreakLines(const std::vector<FontFace*>& faces, float maxWidth, int noBreakAt = -1);
  /// The last line holds one character alone (its closing punctuation aside), after a break
  /// between two CJK characters: the place of that break, else -1.
  int OrphanBreak() const;
  int TrimmedWidth(Line& line) const;

  std::vector<Glyph> _glyphs;
  std::vector<Line> _lines;
  // Kept between builds: a label laid out every frame reuses them.
  std::vector<MarkupSpan> _spans;
  MarkupScratch _markup;
  bool _brokeWithinWord = false;
};

}  // namespace eng
