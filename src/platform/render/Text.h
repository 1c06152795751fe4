#pragma once
/// A text label on the canvas. Supports <color=#RRGGBB>...</color> markup, alignment and
/// wrapping; each glyph comes from the first font that has it (DejaVu Sans for Latin and
/// Cyrillic, Droid Sans Fallback for CJK). Glyphs are cached in an atlas, so a label whose text
/// changes every frame does not rasterise a whole string each frame.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/render/Canvas.h"
#include "platform/render/ColorMarkup.h"
#include "platform/render/FontLibrary.h"
#include "platform/render/TextLayout.h"

namespace eng {

enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };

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
  /// Draws at a smaller size where `fontSize` would overflow the box (one line too wide, or more
  /// lines than it holds): one label then fits a long word of one language and a short one of
  /// another.
  bool shrinkToFit = false;
  /// Drawn in the display font (a game-like face for scores and titles) where it has the glyphs;
  /// the usual fonts draw the rest, so every script still shows.
  bool displayFont = false;
  int outline = 0;
  Color outlineColor{0, 0, 0, 0.6f};
  /// Logical pixels from one line's baseline to the next at `fontSize` (0: the fonts' own line
  /// height), so that lines can sit on a ruled page; a label drawn smaller keeps the proportion.
  float lineSpacing = 0;

  void Draw(DrawContext& ctx) override;
  void Fields(FieldVisitor& v) override;

  /// Glyphs rasterised into the atlases of `context`'s engine since it started (tests and tools
  /// check the cache with it).
  static int LastRasterisedGlyphs(Context& context);
  /// Atlas textures created for `context`'s engine since it started.
  static int AtlasTexturesCreated(Context& context);
  /// The lines `text` breaks into in a box `width` logical pixels wide, at `fontSize` (markup
  /// removed when `richText`), in the fonts of `context`'s engine. Needs fonts, not a drawing device.
  static std::vector<std::string> LayoutLines(Context& context, std::string_view text, int fontSize, float width,
                                              bool wrap = true, bool richText = true);
  /// The width in logical pixels of the widest line of `text`, without wrapping.
  static float LineWidth(Context& context, std::string_view text, int fontSize, bool richText = true);

 private:
  /// A glyph ready to draw: its atlas page and rectangle, and where it goes relative to the label
  /// rectangle's top-left corner, in logical pixels.
  struct Quad {
    const Texture* texture = nullptr;
    PixelRect src{};
    ScreenRect dst{};
    Color color;
  };
  void Relayout(DrawContext& ctx, FontLibrary& fonts, float width, float height);
  bool PlaceGlyphs(DrawContext& ctx, const std::vector<FontFace*>& faces, float faceScale, float width, float height,
                   int drawn);
  /// The distance between baselines, in face pixels, for a label drawn at `drawn` logical pixels.
  int LinePitch(int fontsLineHeight, int drawn, float pixelScale, float faceScale) const;

  std::string _text;
  // The cached layout and what it was made for.
  TextLayout _layout;
  std::vector<FontFace*> _faces;
  std::vector<Quad> _quads;
  std::string _laidText;
  DrawDeviceId _laidDevice = 0;
  uint32_t _laidGeneration = 0;
  int _laidFontSize = 0;
  float _laidScale = 0, _laidWidth = -1, _laidHeight = -1, _laidSpacing = 0;
  TextAnchor _laidAlignment = TextAnchor::MiddleCenter;
  bool _laidWrap = false, _laidRichText = false, _laidShrink = false;
};

}  // namespace eng
