#include "platform/render/FontLibrary.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <array>
#include <memory>

#include "platform/core/Context.h"
#include "platform/core/Log.h"
#include "platform/core/Resources.h"
#include "platform/render/Utf8.h"

namespace eng {
namespace {

constexpr const char* kTag = "text";
// Fonts are opened once for coverage checks; the size does not change which glyphs a font has.
constexpr int kCoverageSize = 16;

std::array<int8_t, 128> MakeUnknown() {
  std::array<int8_t, 128> unknown;
  unknown.fill(-1);
  return unknown;
}

}  // namespace

struct FontLibrary::State {
  bool loaded = false;
  std::vector<std::string> paths;
  std::vector<std::unique_ptr<FontFace>> coverage;
  // Per font, the answers for ASCII code points: -1 not asked yet.
  std::vector<std::array<int8_t, 128>> asciiCoverage;
  // The font each ASCII code point is drawn from: -1 not asked yet.
  std::array<int8_t, 128> asciiFont = MakeUnknown();
  // Per font, its open faces, the most recently asked for last.
  std::vector<std::vector<std::unique_ptr<FontFace>>> faces;
  int display = -1;  // the display font's index, -1 for none
};

namespace {

// SDL_ttf counts its users: the process holds one reference for good, so fonts stay valid
// whatever others initialise and quit, and never close after SDL_ttf has shut down at exit.
bool TtfReady() {
  static const bool ready = TTF_Init() == 0;
  return ready;
}

}  // namespace

FontLibrary& FontLibrary::Of(Context& context) { return context.Get<FontLibrary>(); }

FontLibrary::FontLibrary() : _state(std::make_unique<State>()) {}
FontLibrary::~FontLibrary() = default;

FontLibrary::State& FontLibrary::Fonts() {
  State& s = *_state;
  if (s.loaded) return s;
  s.loaded = true;
  for (const auto& path : Resources::LabelFonts()) s.paths.push_back(path.string());
  // Last, so that labels that do not ask for it never draw with it.
  if (!s.paths.empty())
    if (auto display = Resources::DisplayFont()) {
      s.display = static_cast<int>(s.paths.size());
      s.paths.push_back(display->string());
    }
  if (s.paths.empty()) {
    LogWarning(kTag, "no font found (set ORVANTA_FONTS to a colon-separated list of font files); labels draw nothing");
    return s;
  }
  if (!TtfReady()) {
    LogError(kTag, std::string("TTF_Init failed: ") + TTF_GetError());
    s.paths.clear();
    return s;
  }
  for (size_t i = 0; i < s.paths.size(); ++i) {
    s.coverage.push_back(std::make_unique<FontFace>(s.paths[i], static_cast<int>(i), kCoverageSize));
    s.asciiCoverage.push_back(MakeUnknown());
  }
  s.faces.resize(s.paths.size());
  return s;
}

const std::vector<std::string>& FontLibrary::Paths() { return Fonts().paths; }

int FontLibrary::Count() { return static_cast<int>(Fonts().paths.size()); }

namespace {

bool HasGlyphIn(FontLibrary::State& s, int index, char32_t codepoint) {
  if (index < 0 || index >= static_cast<int>(s.coverage.size()) || !s.coverage[index]->ok()) return false;
  if (codepoint < 128) {
    int8_t& known = s.asciiCoverage[index][codepoint];
    if (known < 0) known = s.coverage[index]->HasGlyph(codepoint) ? 1 : 0;
    return known == 1;
  }
  return s.coverage[index]->HasGlyph(codepoint);
}

}  // namespace

bool FontLibrary::HasGlyph(int index, char32_t codepoint) { return HasGlyphIn(Fonts(), index, codepoint); }

int FontLibrary::FontFor(char32_t codepoint) {
  State& s = Fonts();
  if (codepoint < 128 && s.asciiFont[codepoint] >= 0) return s.asciiFont[codepoint];
  int font = 0;
  for (int i = 0, n = static_cast<int>(s.coverage.size()); i < n; ++i)
    if (HasGlyphIn(s, i, codepoint)) {
      font = i;
      break;
    }
  // The table holds the first 128 fonts of the chain; later ones are looked up each time.
  if (codepoint < 128 && font < 128) s.asciiFont[codepoint] = static_cast<int8_t>(font);
  return font;
}

int FontLibrary::DisplayFont() { return Fonts().display; }

int FontLibrary::DisplayFontFor(char32_t codepoint) {
  State& s = Fonts();
  if (s.display >= 0 && HasGlyphIn(s, s.display, codepoint)) return s.display;
  return FontFor(codepoint);
}

int FontLibrary::FaceSize(int pixels) {
  if (pixels < 24) return std::max(1, pixels);
  int step = 2;
  for (int octave = 48; pixels >= octave && step < 64; octave *= 2) step *= 2;
  return std::min(0xFFFF, (pixels + step / 2) / step * step);
}

FontFace* FontLibrary::Face(int index, int faceSize) {
  State& s = Fonts();
  if (index < 0 || index >= static_cast<int>(s.paths.size())) return nullptr;
  auto& faces = s.faces[index];
  for (auto it = faces.begin(); it != faces.end(); ++it) {
    if ((*it)->size() != faceSize) continue;
    if (it + 1 != faces.end()) std::rotate(it, it + 1, faces.end());
    return faces.back().get();
  }
  if (static_cast<int>(faces.size()) >= kMaxFacesPerFont) faces.erase(faces.begin());
  faces.push_back(std::make_unique<FontFace>(s.paths[index], index, faceSize));
  ++_facesOpened;
  return faces.back().get();
}

void FontLibrary::FacesAt(int faceSize, std::vector<FontFace*>& faces) {
  faces.clear();
  for (int i = 0, n = Count(); i < n; ++i) faces.push_back(Face(i, faceSize));
}

int FontLibrary::OpenFaces() const {
  int open = 0;
  for (const auto& faces : _state->faces) open += static_cast<int>(faces.size());
  return open;
}

void FontLibrary::Reload() {
  *_state = State{};
  ++_generation;
}

std::vector<TextRun> SplitByFont(FontLibrary& fonts, const std::vector<TextRun>& runs) {
  std::vector<TextRun> out;
  for (const TextRun& run : runs) {
    std::string_view text = run.text;
    int font = out.empty() ? 0 : out.back().font;
    for (size_t i = 0; i < text.size();) {
      size_t start = i;
      char32_t cp = NextCodepoint(text, i);
      if (!IsInvisible(cp)) font = fonts.FontFor(cp);
      if (out.empty() || out.back().font != font || !(out.back().color == run.color))
        out.push_back(TextRun{std::string(), run.color, font});
      out.back().text.append(text.substr(start, i - start));
    }
  }
  return out;
}

}  // namespace eng
