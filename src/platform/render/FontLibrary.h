#pragma once
/// The fonts labels use: a chain of font files looked up once through Resources::LabelFonts()
/// ($ORVANTA_FONTS, or DejaVu Sans then Droid Sans Fallback), each glyph taken from the first
/// font of the chain that has it; the display font (Resources::DisplayFont) comes last, for the
/// labels that ask for it. Faces are opened at a few rounded pixel sizes and scaled when
/// drawn, and only the most recently used ones per font stay open.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/ColorMarkup.h"
#include "platform/render/FontFace.h"

namespace eng {

class Context;

class FontLibrary {
 public:
  /// The fonts of `context`'s engine, read on first use and closed with the engine.
  static FontLibrary& Of(Context& context);
  FontLibrary();
  ~FontLibrary();
  FontLibrary(const FontLibrary&) = delete;
  FontLibrary& operator=(const FontLibrary&) = delete;

  const std::vector<std::string>& Paths();
  int Count();
  /// Whether font `index` of the chain has the code point.
  bool HasGlyph(int index, char32_t codepoint);
  /// The first font of the chain that has the code point (0 when none has it).
  int FontFor(char32_t codepoint);
  /// For a label drawn in the display font: the display font (the chain's last) when there is one
  /// and it has the code point, else FontFor.
  int DisplayFontFor(char32_t codepoint);
  /// The display font's index in the chain, or -1 without one.
  int DisplayFont();

  /// The size a face is opened at to draw `pixels` pixels high: exact under 24, then rounded to
  /// 2, 4, 8, ... pixels per doubling (never more than about 4% off).
  static int FaceSize(int pixels);
  /// Font `index` of the chain opened at `faceSize` (a FaceSize result); null past the chain's end.
  /// The face stays valid until kMaxFacesPerFont other sizes of that font have been asked for.
  FontFace* Face(int index, int faceSize);
  /// The chain's faces at `faceSize`, by font index.
  void FacesAt(int faceSize, std::vector<FontFace*>& faces);
  /// Sizes kept open per font; the least recently asked for closes to make room.
  static constexpr int kMaxFacesPerFont = 8;
  /// Faces opened since the library was made, and those open now (tests check that sizes share
  /// faces).
  int FacesOpened() const { return _facesOpened; }
  int OpenFaces() const;

  /// Changes whenever the fonts are read again: glyphs cached by face key must be dropped then.
  uint32_t generation() const { return _generation; }
  /// Closes the fonts and reads the font list again (tools and tests that change $ORVANTA_FONTS).
  void Reload();

  /// What the library has read (the font files, their open faces).
  struct State;

 private:
  State& Fonts();

  std::unique_ptr<State> _state;
  int _facesOpened = 0;
  uint32_t _generation = 1;  // read for every glyph placed: kept inline
};

/// Splits each run further by the first font of `fonts`' chain that has each glyph.
std::vector<TextRun> SplitByFont(FontLibrary& fonts, const std::vector<TextRun>& runs);

}  // namespace eng
