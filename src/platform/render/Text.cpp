#include "platform/render/Text.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Context.h"
#include "platform/render/GlyphAtlas.h"
#include "platform/render/Utf8.h"

namespace eng {
namespace {

// How a font size is drawn at a pixel scale: the face size opened, and device pixels per face pixel.
struct Sizing {
  int faceSize;
  float faceScale;
};

Sizing SizingFor(int fontSize, float pixelScale) {
  const int pixels = std::max(1, static_cast<int>(std::lround(fontSize * pixelScale)));
  const int faceSize = FontLibrary::FaceSize(pixels);
  return {faceSize, static_cast<float>(pixels) / static_cast<float>(faceSize)};
}

// What the measuring helpers lay text out in, one per engine.
struct MeasuringScratch {
  TextLayout layout;
  std::vector<FontFace*> faces;
};

// Lays `text` out for measuring at a pixel scale of 1; returns logical pixels per face pixel.
float LayOut(Context& context, std::string_view text, int fontSize, float width, bool wrap, bool richText,
             MeasuringScratch& s) {
  const Sizing sizing = SizingFor(std::max(1, fontSize), 1);
  FontLibrary& fonts = FontLibrary::Of(context);
  fonts.FacesAt(sizing.faceSize, s.faces);
  // A box without a width (size not set) does not wrap: it would put each character on its own line.
  s.layout.Build(fonts, text, richText, Color{}, s.faces, wrap && width >= 1 ? width / sizing.faceScale : 0);
  return sizing.faceScale;
}

}  // namespace

void Text::SetText(std::string_view text) {
  if (text == _text) return;
  _text.assign(text);
}

void Text::Fields(FieldVisitor& v) {
  UiElement::Fields(v);
  v("text", _text);
  v("fontSize", fontSize);
  v("alignment", alignment);
  v("wrap", wrap);
  v("richText", richText);
  v("shrinkToFit", shrinkToFit);
  v("displayFont", displayFont);
  v("outline", outline);
  v("outlineColor", outlineColor);
  v("lineSpacing", lineSpacing);
}

int Text::LastRasterisedGlyphs(Context& context) { return GlyphAtlas::CountsOf(context).glyphsRasterised; }
int Text::AtlasTexturesCreated(Context& context) { return GlyphAtlas::CountsOf(context).texturesCreated; }

std::vector<std::string> Text::LayoutLines(Context& context, std::string_view text, int fontSize, float width,
                                           bool wrapLines, bool rich) {
  MeasuringScratch& s = context.Get<MeasuringScratch>();
  LayOut(context, text, fontSize, width, wrapLines, rich, s);
  std::vector<std::string> lines;
  for (size_t i = 0; i < s.layout.lines().size(); ++i) lines.push_back(s.layout.LineText(i));
  return lines;
}

float Text::LineWidth(Context& context, std::string_view text, int fontSize, bool rich) {
  MeasuringScratch& s = context.Get<MeasuringScratch>();
  const float scale = LayOut(context, text, fontSize, 0, false, rich, s);
  return static_cast<float>(s.layout.Widest()) * scale;
}

void Text::Relayout(DrawContext& ctx, FontLibrary& fonts, float width, float height) {
  std::vector<FontFace*>& faces = _faces;
  // Shrinking stops here: smaller text is no longer read, overflowing or not.
  constexpr int kSmallestFit = 10;
  Sizing sizing{};
  float boxW = 0, boxH = 0;
  int drawn = fontSize;
  for (;;) {
    sizing = SizingFor(drawn, ctx.pixelScale);
    fonts.FacesAt(sizing.faceSize, faces);
    // Laid out in face pixels: the box shrinks by the face's scale instead of the glyphs growing.
    boxW = width * ctx.pixelScale / sizing.faceScale;
    boxH = height * ctx.pixelScale / sizing.faceScale;
    _layout.Build(fonts, _text, richText, Color{}, faces, wrap && width >= 1 ? boxW : 0, displayFont);
    if (!shrinkToFit || drawn <= kSmallestFit) break;
    int lineHeight = 0, ascent = 0;
    _layout.Metrics(faces, lineHeight, ascent);
    lineHeight = LinePitch(lineHeight, drawn, ctx.pixelScale, sizing.faceScale);
    const float blockH = static_cast<float>(lineHeight) * static_cast<float>(_layout.lines().size());
    if (static_cast<float>(_layout.Widest()) <= boxW + 0.5f && blockH <= boxH + 0.5f && !_layout.brokeWithinWord())
      break;
    drawn = std::max(kSmallestFit, drawn - std::max(1, drawn / 12));
  }
  // An atlas starting over while the glyphs are placed leaves the ones placed before it stale:
  // then they are placed once more.
  for (int attempt = 0; attempt < 2; ++attempt)
    if (PlaceGlyphs(ctx, faces, sizing.faceScale, boxW, boxH, drawn)) break;
}

int Text::LinePitch(int fontsLineHeight, int drawn, float pixelScale, float faceScale) const {
  if (!(lineSpacing > 0) || fontSize <= 0 || !(faceScale > 0)) return fontsLineHeight;
  const float logical = lineSpacing * static_cast<float>(drawn) / static_cast<float>(fontSize);
  return std::max(1, static_cast<int>(std::lround(logical * pixelScale / faceScale)));
}

bool Text::PlaceGlyphs(DrawContext& ctx, const std::vector<FontFace*>& faces, float faceScale, float boxW,
                       float boxH, int drawn) {
  int lineHeight = 0, ascent = 0;
  _layout.Metrics(faces, lineHeight, ascent);
  lineHeight = LinePitch(lineHeight, drawn, ctx.pixelScale, faceScale);
  const auto& glyphs = _layout.glyphs();
  const auto& lines = _layout.lines();
  const int blockH = lineHeight * static_cast<int>(lines.size());
  const int column = static_cast<int>(alignment) % 3, row = static_cast<int>(alignment) / 3;
  const float top = row == 0 ? 0.0f : row == 1 ? (boxH - blockH) / 2 : boxH - blockH;
  const int topPx = static_cast<int>(std::lround(top));
  const float ps = ctx.pixelScale;
  const bool scaled = faceScale != 1;

  GlyphAtlas& atlas = GlyphAtlas::For(ctx, context());
  uint32_t generation = atlas.generation();
  bool complete = true;
  _quads.clear();
  for (size_t k = 0; k < lines.size(); ++k) {
    const TextLayout::Line& line = lines[k];
    const float left = column == 0 ? 0.0f : column == 1 ? (boxW - line.width) / 2 : boxW - line.width;
    const int leftPx = static_cast<int>(std::lround(left));
    const int baseline = topPx + static_cast<int>(k) * lineHeight + ascent;
    for (int i = line.begin; i < line.end; ++i) {
      const TextLayout::Glyph& g = glyphs[i];
      FontFace* face = g.font < static_cast<int>(faces.size()) ? faces[g.font] : nullptr;
      if (!face || HasNoInk(g.cp)) continue;
      const GlyphAtlas::Glyph ag = atlas.Resolve(*face, g.cp);
      if (atlas.generation() != generation) {  // the atlas started over: what was placed is stale
        generation = atlas.generation();
        _quads.clear();
        complete = false;
      }
      if (!ag.texture) continue;
      // Glyph corners on whole device pixels keep scaled faces as sharp as they can be.
      const float x = static_cast<float>(leftPx + g.x + ag.dx), y = static_cast<float>(baseline + ag.dy);
      Quad q;
      q.texture = ag.texture;
      q.src = ag.src;
      q.dst = ScreenRect{(scaled ? std::round(x * faceScale) : x) / ps, (scaled ? std::round(y * faceScale) : y) / ps,
                         static_cast<float>(ag.src.w) * faceScale / ps, static_cast<float>(ag.src.h) * faceScale / ps};
      q.color = g.color;
      _quads.push_back(q);
    }
  }
  return complete;
}

void Text::Draw(DrawContext& ctx) {
  if (fontSize <= 0 || tint.a <= 0 || _text.empty() || ctx.pixelScale <= 0) return;
  FontLibrary& fonts = FontLibrary::Of(context());
  if (fonts.Count() == 0) return;
  const UiRect r = rect();
  // A label shrunk to nothing (its group scaled away) shows nothing, not its glyphs at full size.
  if (!(r.w > 0) || !(r.h > 0)) return;
  if (_text != _laidText || fontSize != _laidFontSize || ctx.pixelScale != _laidScale || r.w != _laidWidth ||
      r.h != _laidHeight || alignment != _laidAlignment || wrap != _laidWrap || richText != _laidRichText || shrinkToFit != _laidShrink || lineSpacing != _laidSpacing ||
      ctx.device() != _laidDevice || GlyphAtlas::For(ctx, context()).generation() != _laidGeneration) {
    Relayout(ctx, fonts, r.w, r.h);
    _laidText = _text;
    _laidFontSize = fontSize;
    _laidScale = ctx.pixelScale;
    _laidWidth = r.w;
    _laidHeight = r.h;
    _laidAlignment = alignment;
    _laidWrap = wrap;
    _laidRichText = richText;
    _laidShrink = shrinkToFit;
    _laidSpacing = lineSpacing;
    _laidDevice = ctx.device();
    _laidGeneration = GlyphAtlas::For(ctx, context()).generation();
  }
  if (_quads.empty()) return;

  // Glyphs sit on whole device pixels, so the box's corner is snapped to one.
  const ScreenRect box = ctx.ToScreen(r);
  const float ps = ctx.pixelScale;
  const float ox = std::round(box.x * ps) / ps, oy = std::round(box.y * ps) / ps;
  auto draw = [&](const Quad& q, Color c, float dx, float dy) {
    ctx.DrawTexture(*q.texture, &q.src, ScreenRect{ox + q.dst.x + dx, oy + q.dst.y + dy, q.dst.w, q.dst.h}, c);
  };
  const float alpha = tint.a * DisabledFactor();
  if (outline > 0 && outlineColor.a > 0) {
    Color oc = outlineColor;
    oc.a *= alpha;
    const float o = static_cast<float>(outline);
    static constexpr int kDirections[8][2] = {{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}};
    for (const auto& d : kDirections)
      for (const auto& q : _quads) draw(q, oc, d[0] * o, d[1] * o);
  }
  for (const auto& q : _quads)
    draw(q, Color{q.color.r * tint.r, q.color.g * tint.g, q.color.b * tint.b, q.color.a * alpha}, 0, 0);
}

}  // namespace eng
