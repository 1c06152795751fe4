/*
 * Turns a string into positioned glyphs grouped in lines. Build decodes the text into one glyph
 * array, then walks that array to set positions and cut lines, and may walk it a second time with
 * one break forbidden. Lines are index ranges into the array, so the queries describe the latest
 * Build only. A glyph's font is an index into the faces passed in, so their order must match the
 * font library's.
 */
#include "platform/render/TextLayout.h"

#include <algorithm>
#include <cstdint>

#include "platform/render/ColorMarkup.h"
#include "platform/render/FontLibrary.h"
#include "platform/render/Utf8.h"

namespace eng {

void TextLayout::Build(FontLibrary& fonts, std::string_view text, bool richText, Color base,
                       const std::vector<FontFace*>& faces,
                       float maxWidth, bool display) {
  Decode(fonts, text, richText, base, display);
  BreakLines(faces, maxWidth);
  // One character alone on the last line reads as a slip: the line before gives it company.
  if (const int orphan = OrphanBreak(); orphan >= 0) BreakLines(faces, maxWidth, orphan);
}

int TextLayout::OrphanBreak() const {
  if (_lines.size() < 2) return -1;
  const Line& last = _lines.back();
  const Line& before = _lines[_lines.size() - 2];
  // After a final "\n" the last line is empty and begins at the glyph count, so it must be turned
  // away before indexing.
  if (last.begin <= 0 || last.begin >= static_cast<int>(_glyphs.size())) return -1;
  const char32_t first = _glyphs[last.begin].cp, prev = _glyphs[last.begin - 1].cp;
  // A line begun by "\n" stops here too, as prev is then not CJK. The line before needs three
  // glyphs so that two remain once it gives one up.
  if (IsBreakSpace(prev) || !(IsCjk(first) && IsCjk(prev)) || before.end - before.begin < 3) return -1;
  int characters = 0;
  for (int i = last.begin; i < last.end; i++)
    if (!IsBreakSpace(_glyphs[i].cp) && !IsInvisible(_glyphs[i].cp) && !NoBreakBefore(_glyphs[i].cp)) characters++;
  return characters == 1 ? last.begin : -1;
}

void TextLayout::Decode(FontLibrary& fonts, std::string_view text, bool richText, Color base, bool display) {
  _glyphs.clear();
  auto add = [this, &fonts, display](std::string_view segment, Color color) {
    for (size_t i = 0; i < segment.size();) {
      Glyph g;
      g.cp = NextCodepoint(segment, i);
      g.color = color;
      // Invisible code points keep the font of the glyph before them so they never split a run.
      g.font = IsInvisible(g.cp) ? (_glyphs.empty() ? 0 : _glyphs.back().font) : (display ? fonts.DisplayFontFor(g.cp) : fonts.FontFor(g.cp));
      _glyphs.push_back(g);
    }
  };
  if (!richText) return add(text, base);
  SplitColorMarkup(text, base, _spans, _markup);
  for (const MarkupSpan& span : _spans) add(span.text, span.color);
}

// Moves the line's end back as well as measuring it, so trailing spaces also drop out of LineText.
// The next line's start is set by BreakLines and is not affected.
int TextLayout::TrimmedWidth(Line& line) const {
  int end = line.end;
  while (end > line.begin && (IsBreakSpace(_glyphs[end - 1].cp) || IsInvisible(_glyphs[end - 1].cp))) --end;
  line.end = end;
  return end > line.begin ? _glyphs[end - 1].x + _glyphs[end - 1].advance : 0;
}

namespace {

enum class Kana { None, Hiragana, Katakana, Kanji };
Kana KanaOf(char32_t cp) {
  if (cp >= 0x3041 && cp <= 0x309F) return Kana::Hiragana;
  if ((cp >= 0x30A0 && cp <= 0x30FF) || (cp >= 0xFF66 && cp <= 0xFF9F)) return Kana::Katakana;
  if ((cp >= 0x4E00 && cp <= 0x9FFF) || (cp >= 0x3400 && cp <= 0x4DBF)) return Kana::Kanji;
  return Kana::None;
}

/// Japanese has no spaces, but a word of sense starts where the script turns to kanji or katakana
/// ("クリスタルが|足りない"): a particle or an inflection in kana stays with the word before it.
bool StartsJapaneseWord(char32_t prev, char32_t cp) {
  // A turn into hiragana is never a start, and neither is one out of None, such as a kanji after a
  // Latin letter.
  const Kana a = KanaOf(prev), b = KanaOf(cp);
  return a != Kana::None && b != a && (b == Kana::Kanji || b == Kana::Katakana);
}

}  // namespace

// Greedy: glyphs are added until one overflows, then the line is cut at the best place remembered
// and the walk resumes from there. noBreakAt bars a break between characters at that index, not
// one after a space.
void TextLayout::BreakLines(const std::vector<FontFace*>& faces, float maxWidth, int noBreakAt) {
  _lines.clear();
  _brokeWithinWord = false;
  const int n = static_cast<int>(_glyphs.size());
  // wordAt: the last place in the line where a Japanese word of sense starts, and the pen there.
  int lineStart = 0, pen = 0, breakAt = -1, wordAt = -1, wordPen = 0;
  auto face = [&](int font) -> FontFace* { return font < static_cast<int>(faces.size()) ? faces[font] : nullptr; };
  auto endLine = [&](int end) {
    Line line{lineStart, end, 0};
    line.width = TrimmedWidth(line);
    _lines.push_back(line);
  };
  for (int i = 0; i < n;) {
    Glyph& g = _glyphs[i];
    if (g.cp == '\n') {
      endLine(i);
      lineStart = i + 1;
      pen = 0;
      breakAt = -1;
      wordAt = -1;
      ++i;
      continue;
    }
    FontFace* f = face(g.font);
    int advance = f ? f->Advance(g.cp) : 0;
    int x = pen;
    if (i > lineStart) {
      const Glyph& prev = _glyphs[i - 1];
      if (f && prev.font == g.font) x += f->Kerning(prev.cp, g.cp);
      bool space = IsBreakSpace(g.cp), prevSpace = IsBreakSpace(prev.cp);
      // The break falls on the first glyph after the spaces, which leaves them at the end of the
      // finished line for TrimmedWidth to cut.
      if (prevSpace && !space) breakAt = i;
      else if (!space && !prevSpace && (IsCjk(prev.cp) || IsCjk(g.cp)) && !NoBreakBefore(g.cp) && !NoBreakAfter(prev.cp) &&
               i != noBreakAt) {
        breakAt = i;
        if (StartsJapaneseWord(prev.cp, g.cp)) {
          wordAt = i;
          wordPen = pen;
        }
      }
      // Spaces and invisible code points may hang over the edge. This test runs only past the
      // line's first glyph, so a glyph wider than the box still gets a line and the loop advances.
      if (maxWidth > 0 && !space && !IsInvisible(g.cp) && x + advance > maxWidth + 0.01f) {
        int at = breakAt > lineStart ? breakAt : i;
        if (breakAt <= lineStart) _brokeWithinWord = true;
        // Between characters, rather at the start of a word of sense, unless that leaves the line
        // less than half full.
        if (at == breakAt && wordAt > lineStart && wordAt < at && !IsBreakSpace(_glyphs[at - 1].cp) &&
            wordPen * 2 >= maxWidth)
          at = wordAt;
        endLine(at);
        lineStart = at;
        pen = 0;
        breakAt = -1;
        wordAt = -1;
        // Steps back to the cut: glyphs between it and the overflowing one were placed on the old
        // line and need new positions from pen 0.
        i = at;
        continue;
      }
    }
    g.x = x;
    g.advance = advance;
    pen = x + advance;
    ++i;
  }
  // Runs even with no glyphs left, so empty text gives one empty line and there is always a last
  // line.
  endLine(n);
}

std::string TextLayout::LineText(size_t i) const {
  std::string out;
  if (i >= _lines.size()) return out;
  for (int k = _lines[i].begin; k < _lines[i].end; ++k) AppendUtf8(out, _glyphs[k].cp);
  return out;
}

int TextLayout::Widest() const {
  int widest = 0;
  for (const Line& line : _lines) widest = std::max(widest, line.width);
  return widest;
}

void TextLayout::Metrics(const std::vector<FontFace*>& faces, int& lineHeight, int& ascent) const {
  // One bit per font in use, with indices from 31 up sharing the last bit to keep the shift in
  // range. Empty text marks font 0, so it still has a height.
  uint32_t used = _glyphs.empty() ? 1u : 0u;
  for (const Glyph& g : _glyphs) used |= 1u << std::min(g.font, 31);
  lineHeight = 0;
  ascent = 0;
  for (int i = 0; i < static_cast<int>(faces.size()) && i < 32; ++i) {
    if (!(used & (1u << i)) || !faces[i] || !faces[i]->ok()) continue;
    // Descent is subtracted, being negative below the baseline: ascent 30 and descent -8 make 38.
    lineHeight = std::max(lineHeight, faces[i]->ascent() - faces[i]->descent());
    ascent = std::max(ascent, faces[i]->ascent());
  }
}

}  // namespace eng
