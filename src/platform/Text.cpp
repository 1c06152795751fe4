/*
 * Turns a label's UTF-8 text into textured quads and draws them with SDL. Text is decoded into
 * glyphs, each with a colour and the first font of the chain that covers it, then broken into
 * lines and aligned in the box, and each glyph's bitmap is looked up in a per-renderer atlas that
 * rasterises it on first use. Draw keeps the resulting quads and repeats this work only when an
 * input that affects layout differs from the last one laid out. Fonts, atlases and a generation
 * counter are shared by all labels. Whatever frees atlas textures must raise that counter, because
 * the kept quads hold raw texture pointers.
 */
#include "Text.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <unordered_map>

#include "EngineStatics.h"
#include "Log.h"
#include "Renderer.h"

namespace eng {
namespace {

constexpr const char* kTag = "text";
// Side of a square atlas page in pixels. A glyph whose padded bitmap is larger than this either
// way gets no place and is not drawn.
constexpr int kPageSize = 1024;
// Fonts are opened once for coverage checks; the size does not change which glyphs a font has.
constexpr int kCoverageSize = 16;

// ---- UTF-8 ----------------------------------------------------------------------------------

char32_t NextCodepoint(std::string_view s, size_t& i) {
  // Needs i < s.size() and always advances i by at least one byte, so a caller's loop ends on any
  // input. Malformed input yields U+FFFD and skips a single byte, so decoding picks up again at
  // the next valid lead byte. Example: C3 A9 gives n = 1 and cp = 0x03, then (0x03 << 6) | 0x29 =
  // 0xE9.
  auto c = static_cast<unsigned char>(s[i]);
  if (c < 0x80) {
    ++i;
    return c;
  }
  int n = 0;
  char32_t cp = 0;
  if ((c & 0xE0) == 0xC0) n = 1, cp = c & 0x1F;
  else if ((c & 0xF0) == 0xE0) n = 2, cp = c & 0x0F;
  else if ((c & 0xF8) == 0xF0) n = 3, cp = c & 0x07;
  else {
    ++i;
    return 0xFFFD;
  }
  // The last byte needed is at i + n, so the sequence fits only when that index is below the size.
  // This check has to come before the loop that reads those bytes.
  if (i + n >= s.size()) {  // cut short
    ++i;
    return 0xFFFD;
  }
  for (int k = 1; k <= n; ++k) {
    auto b = static_cast<unsigned char>(s[i + k]);
    if ((b & 0xC0) != 0x80) {
      ++i;
      return 0xFFFD;
    }
    cp = (cp << 6) | (b & 0x3F);
  }
  // Smallest code point allowed for each count of continuation bytes. It rejects overlong forms:
  // C0 80 decodes to 0, which is below 0x80. Values past U+10FFFF and surrogate halves are refused
  // by the same test.
  static constexpr char32_t kMin[] = {0, 0x80, 0x800, 0x10000};
  if (cp < kMin[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    ++i;
    return 0xFFFD;
  }
  i += n + 1;
  return cp;
}

void AppendUtf8(std::string& out, char32_t cp) {
  // The inverse of NextCodepoint for the values it returns, and it does no validation of its own.
  // The U+FFFD that stands for a malformed byte is written as three bytes, so the output can be
  // longer than the input.
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// ---- Character classes ----------------------------------------------------------------------

// Not drawn and taking no room; they keep the font of the glyph before them so they never split a run.
bool IsInvisible(char32_t cp) {
  // Newline and tab fall in the first range. BreakLines handles the newline before it looks at
  // advances; a tab simply takes no width.
  return cp < 0x20 || cp == 0x7F || (cp >= 0x200B && cp <= 0x200D) || (cp >= 0xFE00 && cp <= 0xFE0F);
}

// Spaces a line may break after.
bool IsBreakSpace(char32_t cp) {
  // U+2007 is left out because it is a no-break space, as is U+00A0. Both take room but never
  // offer a break.
  return cp == ' ' || cp == 0x3000 || (cp >= 0x2000 && cp <= 0x200A && cp != 0x2007);
}

// Used to skip rasterising and drawing. It adds the two no-break spaces to the breaking ones,
// since they are blank too but must not count as break points.
bool HasNoInk(char32_t cp) { return IsInvisible(cp) || IsBreakSpace(cp) || cp == 0xA0 || cp == 0x2007; }

// Scripts written without spaces, where a line may break between any two characters.
bool IsCjk(char32_t cp) {
  // The first range also holds CJK punctuation such as U+3001, so a break next to a character in
  // these ranges must still pass NoBreakBefore and NoBreakAfter.
  return (cp >= 0x2E80 && cp <= 0x9FFF) || (cp >= 0xAC00 && cp <= 0xD7AF) || (cp >= 0xF900 && cp <= 0xFAFF) ||
         (cp >= 0xFF00 && cp <= 0xFFEF) || (cp >= 0x20000 && cp <= 0x3FFFF);
}

// Closing punctuation stays with the character before it; opening punctuation with the one after.
bool NoBreakBefore(char32_t cp) {
  // Asked only for a break without a space, where one of the two neighbours is CJK. The ASCII
  // marks are listed so that a '!' typed straight after an ideograph stays on its line.
  switch (cp) {
    case 0x3001: case 0x3002: case 0xFF0C: case 0xFF0E: case 0xFF1A: case 0xFF1B: case 0xFF01: case 0xFF1F:
    case 0xFF09: case 0x300D: case 0x300F: case 0x3011: case 0x3009: case 0x300B: case 0x30FC: case 0x30FB:
    case 0x2026: case 0x3005: case '!': case '?': case ',': case '.': case ':': case ';': case ')':
      return true;
    default:
      return false;
  }
}
bool NoBreakAfter(char32_t cp) {
  switch (cp) {
    case 0xFF08: case 0x300C: case 0x300E: case 0x3010: case 0x3008: case 0x300A: case '(':
      return true;
    default:
      return false;
  }
}

// ---- Markup ---------------------------------------------------------------------------------

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
  // Only `a` is lowered, so `b` must already be lower case, as the literals passed by ParseTag
  // are.
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != b[i]) return false;
  return true;
}

// `pos` and `len` are byte positions in the marked-up text. `matched` is set once the tag's
// partner is found; only matched tags are removed from the output.
struct Tag {
  size_t pos = 0, len = 0;
  bool open = false;
  bool matched = false;
  Color color;
};

// A colour tag starting at `pos` ('<'), or false when there is none there.
bool ParseTag(std::string_view text, size_t pos, Tag& tag) {
  // Example: "<color=#FF8000>" has its '>' at offset 14, so the digits are the 6 characters from
  // offset 8, len is 15 and the colour is (1, 128/255, 0, 1). `tag` is written only on success.
  std::string_view rest = text.substr(pos);
  if (rest.size() >= 8 && EqualsNoCase(rest.substr(0, 8), "</color>")) {
    tag = Tag{pos, 8, false, false, {}};
    return true;
  }
  if (rest.size() < 8 || !EqualsNoCase(rest.substr(0, 8), "<color=#")) return false;
  size_t close = rest.find('>', 8);
  if (close == std::string_view::npos) return false;
  std::string_view hex = rest.substr(8, close - 8);
  if (hex.size() != 6 && hex.size() != 8) return false;
  // Alpha starts at 255, so six digits give an opaque colour and eight digits replace it.
  int channels[4] = {0, 0, 0, 255};
  for (size_t k = 0; k < hex.size(); k += 2) {
    int hi = HexDigit(hex[k]), lo = HexDigit(hex[k + 1]);
    if (hi < 0 || lo < 0) return false;
    channels[k / 2] = hi * 16 + lo;
  }
  tag = Tag{pos, close + 1, true, false,
            Color(channels[0] / 255.0f, channels[1] / 255.0f, channels[2] / 255.0f, channels[3] / 255.0f)};
  return true;
}

// Calls emit(segment, colour) for the text between the matched colour tags, in order. A tag
// without its partner stays in the text.
template <class Emit>
void WalkMarkup(std::string_view text, Color base, Emit&& emit) {
  // Scratch kept between calls: a label relaid every frame reuses it.
  static thread_local std::vector<Tag> tags;
  // The scratch is shared by all calls on a thread that use the same emit type, so `emit` must not
  // start another walk of that type. `open` holds indices into `tags` for openings still waiting
  // for a partner.
  static thread_local std::vector<size_t> open;
  static thread_local std::vector<Color> colors;
  tags.clear();
  open.clear();
  colors.clear();
  // First pass: pair the tags. A closing tag takes the most recent open one, so pairs nest. In
  // "<color=#ff0000>a<color=#00ff00>b</color>" only the second opening is matched, and the first
  // is shown as plain text.
  for (size_t pos = text.find('<'); pos != std::string_view::npos; pos = text.find('<', pos + 1)) {
    Tag tag;
    if (!ParseTag(text, pos, tag)) continue;
    if (tag.open) {
      open.push_back(tags.size());
    } else if (!open.empty()) {
      tags[open.back()].matched = true;
      tag.matched = true;
      open.pop_back();
    }
    tags.push_back(tag);
    // The loop searches on from pos + 1, so stopping on the tag's last byte resumes right after
    // it.
    pos += tag.len - 1;
  }
  // Second pass: emit the text between matched tags. Matched tags are balanced and nested, so a
  // closing tag always finds its own colour on top of `colors`, and popping it brings back the
  // enclosing one.
  size_t cursor = 0;
  for (const Tag& tag : tags) {
    if (!tag.matched) continue;
    if (tag.pos > cursor) emit(text.substr(cursor, tag.pos - cursor), colors.empty() ? base : colors.back());
    if (tag.open) colors.push_back(tag.color);
    else colors.pop_back();
    cursor = tag.pos + tag.len;
  }
  if (cursor < text.size()) emit(text.substr(cursor), colors.empty() ? base : colors.back());
}

// ---- Fonts ----------------------------------------------------------------------------------

// One font of the chain opened at one pixel size, with the advances looked up so far.
struct Face {
  // `id` is the face's position in FontState::faces and forms part of the atlas key; `index` is
  // the font's place in the chain. `font` stays null when the file did not open at this size.
  int id = 0;
  int index = 0;
  int size = 0;
  TTF_Font* font = nullptr;
  int ascent = 0, descent = 0;
  std::array<int, 128> ascii;
  std::unordered_map<char32_t, int> advances;

  Face() { ascii.fill(-1); }
  // Looks the advance up once per code point: ASCII in a flat array where -1 means not asked yet,
  // the rest in the map. A failed lookup is stored as 0, so the character takes no room and is not
  // asked for again.
  int Advance(char32_t cp) {
    if (!font || IsInvisible(cp)) return 0;
    if (cp < 128 && ascii[cp] >= 0) return ascii[cp];
    if (cp >= 128) {
      auto it = advances.find(cp);
      if (it != advances.end()) return it->second;
    }
    int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
    if (TTF_GlyphMetrics32(font, cp, &minx, &maxx, &miny, &maxy, &advance) != 0) advance = 0;
    if (cp < 128) ascii[cp] = advance;
    else advances.emplace(cp, advance);
    return advance;
  }
  // `previous` is 0 when there is no glyph before. Both code points must belong to this face,
  // which BreakLines checks before calling.
  int Kerning(char32_t previous, char32_t cp) const {
    if (!font || !previous || IsInvisible(previous) || IsInvisible(cp)) return 0;
    return TTF_GetFontKerningSizeGlyphs32(font, previous, cp);
  }
};

// `paths`, `coverage` and `asciiCoverage` share one index, the font's place in the chain. A font
// that fails to open keeps its place with a null coverage entry so the others do not shift.
struct FontState {
  bool loaded = false;
  std::vector<std::string> paths;
  std::vector<TTF_Font*> coverage;
  // Per font, the answers for ASCII code points: -1 not asked yet.
  std::vector<std::array<int8_t, 128>> asciiCoverage;
  std::vector<std::unique_ptr<Face>> faces;
};

// Never destroyed: fonts and textures must not be freed after SDL_ttf or the renderer have shut
// down at exit.
FontState& g_fonts = *new FontState;
// Raised whenever atlas textures are freed. Each label stores the value it was laid out with, and
// a difference makes it rebuild its quads before drawing.
uint32_t g_generation = 1;
int g_rasterised = 0;
int g_texturesCreated = 0;

// The order of the list is the order of preference in FontFor. A non-empty variable replaces the
// default list entirely. Empty items are skipped, so "a::b" gives a and b, and anything that is
// not a regular file is dropped.
std::vector<std::string> ConfiguredPaths() {
  std::vector<std::string> wanted;
  if (const char* env = std::getenv("ORVANTA_FONTS"); env && *env) {
    std::string_view list = env;
    while (!list.empty()) {
      size_t colon = list.find(':');
      std::string_view item = list.substr(0, colon);
      if (!item.empty()) wanted.emplace_back(item);
      if (colon == std::string_view::npos) break;
      list.remove_prefix(colon + 1);
    }
  } else {
    wanted = {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
              "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf"};
  }
  std::vector<std::string> found;
  for (auto& path : wanted) {
    std::error_code ec;
    if (std::filesystem::is_regular_file(path, ec)) found.push_back(std::move(path));
  }
  return found;
}

FontState& Fonts() {
  FontState& s = g_fonts;
  if (s.loaded) return s;
  // Set before the work so that a failure is remembered too: the warnings appear once, and nothing
  // is tried again until Reload resets the state.
  s.loaded = true;
  s.paths = ConfiguredPaths();
  if (s.paths.empty()) {
    LogWarning(kTag, "no font found (set ORVANTA_FONTS to a colon-separated list of font files); labels draw nothing");
    return s;
  }
  // SDL_ttf counts its users: holding one reference for good keeps our fonts valid whatever
  // others initialise and quit.
  static bool ttfReady = TTF_Init() == 0;
  if (!ttfReady) {
    LogError(kTag, std::string("TTF_Init failed: ") + TTF_GetError());
    // With no paths, Count() is 0 and Draw returns early, so nothing goes on to use SDL_ttf.
    s.paths.clear();
    return s;
  }
  for (const std::string& path : s.paths) {
    TTF_Font* font = TTF_OpenFont(path.c_str(), kCoverageSize);
    if (!font) LogWarning(kTag, "cannot open font " + path + ": " + TTF_GetError());
    s.coverage.push_back(font);
    std::array<int8_t, 128> unknown;
    unknown.fill(-1);
    s.asciiCoverage.push_back(unknown);
  }
  return s;
}

// Faces are made on demand and kept until Reload, and unique_ptr keeps the returned pointer steady
// while the vector grows. A size that fails to open is stored with a null font, so the warning
// comes once per font and size. Callers must test both the pointer and its `font`.
Face* GetFace(int index, int size) {
  FontState& s = Fonts();
  if (index < 0 || index >= static_cast<int>(s.paths.size())) return nullptr;
  for (auto& face : s.faces)
    if (face->index == index && face->size == size) return face.get();
  auto face = std::make_unique<Face>();
  face->id = static_cast<int>(s.faces.size());
  face->index = index;
  face->size = size;
  face->font = TTF_OpenFont(s.paths[index].c_str(), size);
  if (face->font) {
    face->ascent = TTF_FontAscent(face->font);
    face->descent = TTF_FontDescent(face->font);
  } else {
    LogWarning(kTag, "cannot open font " + s.paths[index] + " at size " + std::to_string(size) + ": " + TTF_GetError());
  }
  s.faces.push_back(std::move(face));
  return s.faces.back().get();
}

// ---- Atlas ----------------------------------------------------------------------------------

struct AtlasGlyph {
  SDL_Texture* texture = nullptr;  // null: nothing to draw
  SDL_Rect src{};
  // Top-left of the bitmap relative to the pen position on the baseline, device pixels.
  int dx = 0, dy = 0;
};

struct Page {
  SDL_Texture* texture = nullptr;
  // The next free spot on the current shelf and the height of the tallest block on it, which is
  // how far down the following shelf starts.
  int x = 0, y = 0, shelfHeight = 0;
};

// The glyphs drawn with one renderer: shared shelf-packed pages and, per font face and code
// point, where each glyph sits.
struct Atlas {
  SDL_Renderer* renderer = nullptr;
  std::vector<Page> pages;
  std::unordered_map<uint64_t, AtlasGlyph> glyphs;
  // Set at the first texture that cannot be created, so the error is logged once. It does not stop
  // later attempts.
  bool full = false;
};

std::vector<std::unique_ptr<Atlas>>& g_atlases = *new std::vector<std::unique_ptr<Atlas>>;

Atlas& AtlasFor(SDL_Renderer* renderer) {
  // Atlas textures die with their renderer: drop them first, or a later renderer at the same
  // address would draw with freed textures.
  static const bool hooked = (Renderer::OnRendererDestroyed(&Text::ReleaseRenderer), true);
  (void)hooked;
  // Each atlas is held by unique_ptr, so the returned reference survives the creation of atlases
  // for other renderers.
  for (auto& a : g_atlases)
    if (a->renderer == renderer) return *a;
  g_atlases.push_back(std::make_unique<Atlas>());
  g_atlases.back()->renderer = renderer;
  return *g_atlases.back();
}

void DestroyAtlas(Atlas& atlas) {
  for (Page& page : atlas.pages) SDL_DestroyTexture(page.texture);
  atlas.pages.clear();
  atlas.glyphs.clear();
}

// A place for a w x h block, on a new page if needed; null when it cannot be had.
Page* Allocate(Atlas& atlas, int w, int h, int& x, int& y) {
  if (w > kPageSize || h > kPageSize) return nullptr;
  // Only the newest page is tried. Example: with x = 1000 and w = 30 the block would end at 1030,
  // past 1024, so a new shelf begins at x = 0 below the tallest block of the old one. If the
  // height does not fit there either, a new page is opened.
  if (!atlas.pages.empty()) {
    Page& p = atlas.pages.back();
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
  }
  SDL_Texture* texture =
      SDL_CreateTexture(atlas.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, kPageSize, kPageSize);
  if (!texture) {
    if (!atlas.full) LogError(kTag, std::string("cannot create a glyph atlas texture: ") + SDL_GetError());
    atlas.full = true;
    return nullptr;
  }
  ++g_texturesCreated;
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
  // The new page starts with this block already placed at (0, 0), hence x = w and a shelf height
  // of h. Growing `pages` can move its elements, so a returned Page pointer holds only until the
  // next allocation.
  atlas.pages.push_back(Page{texture, w, 0, h});
  x = 0;
  y = 0;
  return &atlas.pages.back();
}

AtlasGlyph Rasterise(Atlas& atlas, Face& face, char32_t cp) {
  AtlasGlyph result;
  if (!face.font || HasNoInk(cp)) return result;
  // Rendered in white so that the texture's colour modulation at draw time gives the final colour,
  // and one bitmap serves every colour.
  SDL_Surface* rendered = TTF_RenderGlyph32_Blended(face.font, cp, SDL_Color{255, 255, 255, 255});
  ++g_rasterised;
  if (!rendered) return result;
  SDL_Surface* surface = rendered;
  // The ink scan reads alpha from the top byte of each 32-bit pixel and the upload copies pixels
  // as they are, so the surface must have the same format as the atlas page.
  if (rendered->format->format != SDL_PIXELFORMAT_ARGB8888) {
    surface = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(rendered);
    if (!surface) return result;
  }
  SDL_LockSurface(surface);
  auto row = [&](int y) { return reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(surface->pixels) + y * surface->pitch); };
  // The ink's bounding box: the bitmap comes as wide as the advance and as tall as the font.
  int x0 = surface->w, y0 = surface->h, x1 = -1, y1 = -1;
  for (int y = 0; y < surface->h; ++y) {
    const uint32_t* px = row(y);
    for (int x = 0; x < surface->w; ++x)
      if (px[x] >> 24) {
        x0 = std::min(x0, x);
        x1 = std::max(x1, x);
        y0 = std::min(y0, y);
        y1 = std::max(y1, y);
      }
  }
  // x1 stays -1 when no pixel has any alpha. The result then has a null texture and uses no atlas
  // space.
  if (x1 >= 0) {
    int w = x1 - x0 + 1, h = y1 - y0 + 1;
    // One transparent pixel around each glyph so filtering never picks up a neighbour.
    int pw = w + 2, ph = h + 2, px = 0, py = 0;
    if (Page* page = Allocate(atlas, pw, ph, px, py)) {
      static thread_local std::vector<uint32_t> padded;
      // The zero border is uploaded with the glyph because a new texture's contents are undefined.
      // A 10 x 12 glyph becomes a 12 x 14 block whose first ink row starts at index 1 * 12 + 1 =
      // 13.
      padded.assign(static_cast<size_t>(pw) * ph, 0);
      for (int y = 0; y < h; ++y) std::copy_n(row(y0 + y) + x0, w, padded.begin() + (y + 1) * pw + 1);
      SDL_Rect dst{px, py, pw, ph};
      SDL_UpdateTexture(page->texture, &dst, padded.data(), pw * 4);
      int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
      TTF_GlyphMetrics32(face.font, cp, &minx, &maxx, &miny, &maxy, &advance);
      result.texture = page->texture;
      result.src = SDL_Rect{px + 1, py + 1, w, h};
      // The bitmap starts at the leftmost ink (left of the pen for a negative bearing) and at the
      // ascent line (higher when the glyph rises above it).
      result.dx = x0 + std::min(0, minx);
      // Example: with ascent 15, maxy 12 and the first ink row at 3, dy is 3 - 15 = -12, so the
      // bitmap's top sits 12 pixels above the baseline.
      result.dy = y0 - std::max(face.ascent, maxy);
    }
  }
  SDL_UnlockSurface(surface);
  SDL_FreeSurface(surface);
  return result;
}

const AtlasGlyph& Resolve(Atlas& atlas, Face& face, char32_t cp) {
  // Face id in the high half and code point in the low half, so the same character at two sizes
  // has two entries. Glyphs without a texture are stored as well and are not rendered again. The
  // returned reference stays valid as the map grows, until the atlas is destroyed.
  uint64_t key = (static_cast<uint64_t>(face.id) << 32) | cp;
  auto it = atlas.glyphs.find(key);
  if (it != atlas.glyphs.end()) return it->second;
  return atlas.glyphs.emplace(key, Rasterise(atlas, face, cp)).first->second;
}

// ---- Layout ---------------------------------------------------------------------------------

// Decodes `text` into glyphs with their colour and font.
void Decode(std::string_view text, bool richText, Color base, std::vector<detail::TextGlyph>& out) {
  out.clear();
  auto add = [&out](std::string_view segment, Color color) {
    for (size_t i = 0; i < segment.size();) {
      detail::TextGlyph g;
      g.cp = NextCodepoint(segment, i);
      g.color = color;
      // An invisible character at the very start has no glyph before it and takes font 0.
      // Positions and advances are filled in later by BreakLines.
      g.font = IsInvisible(g.cp) ? (out.empty() ? 0 : out.back().font) : FontLibrary::FontFor(g.cp);
      out.push_back(g);
    }
  };
  if (richText) WalkMarkup(text, base, add);
  else add(text, base);
}

// The faces of the chain at `size`, by font index (null for a font that cannot be opened).
void FacesAt(int size, std::vector<Face*>& faces) {
  faces.clear();
  for (int i = 0; i < FontLibrary::Count(); ++i) faces.push_back(GetFace(i, size));
}

// Moves line.end back over trailing spaces, so they are neither measured nor drawn and do not
// shift centred or right-aligned lines. The glyphs must already have x and advance. A line of
// spaces only becomes empty, with width 0.
int TrimmedWidth(const std::vector<detail::TextGlyph>& glyphs, detail::TextLine& line) {
  int end = line.end;
  while (end > line.begin && (IsBreakSpace(glyphs[end - 1].cp) || IsInvisible(glyphs[end - 1].cp))) --end;
  line.end = end;
  return end > line.begin ? glyphs[end - 1].x + glyphs[end - 1].advance : 0;
}

// Places glyphs on lines: x from the line start, breaking at "\n" and, when `maxWidth` is given,
// at spaces or between CJK characters (within a word only when the word alone is too wide).
void BreakLines(std::vector<detail::TextGlyph>& glyphs, const std::vector<Face*>& faces, float maxWidth,
                std::vector<detail::TextLine>& lines) {
  lines.clear();
  const int n = static_cast<int>(glyphs.size());
  // `breakAt` is the index of the glyph that would start the next line, or -1 when this line
  // offers no break yet. Example with advances of 10, no kerning and maxWidth 35: in "ab cd" the
  // 'c' sets breakAt = 3 and would end at 40, so the line closes as "ab" with width 20 and 'c' is
  // placed again at x = 0.
  int lineStart = 0, pen = 0, breakAt = -1;
  auto face = [&](int font) -> Face* { return font < static_cast<int>(faces.size()) ? faces[font] : nullptr; };
  auto endLine = [&](int end) {
    detail::TextLine line{lineStart, end, 0};
    line.width = TrimmedWidth(glyphs, line);
    lines.push_back(line);
  };
  for (int i = 0; i < n;) {
    detail::TextGlyph& g = glyphs[i];
    if (g.cp == '\n') {
      endLine(i);
      lineStart = i + 1;
      pen = 0;
      breakAt = -1;
      ++i;
      continue;
    }
    Face* f = face(g.font);
    int advance = f ? f->Advance(g.cp) : 0;
    int x = pen;
    // The first glyph of a line is placed without a width check. Even a glyph wider than the box
    // therefore makes progress, and the loop ends.
    if (i > lineStart) {
      const detail::TextGlyph& prev = glyphs[i - 1];
      if (f && prev.font == g.font) x += f->Kerning(prev.cp, g.cp);
      bool space = IsBreakSpace(g.cp), prevSpace = IsBreakSpace(prev.cp);
      if (prevSpace && !space) breakAt = i;
      else if (!space && !prevSpace && (IsCjk(prev.cp) || IsCjk(g.cp)) && !NoBreakBefore(g.cp) && !NoBreakAfter(prev.cp))
        breakAt = i;
      // Spaces and invisible characters may hang past the edge, since TrimmedWidth cuts them off
      // at the line's end. The small tolerance keeps float rounding in the scaled width from
      // wrapping a line that fits exactly.
      if (maxWidth > 0 && !space && !IsInvisible(g.cp) && x + advance > maxWidth + 0.01f) {
        // Both choices lie after lineStart, so each line keeps at least one glyph. Going back to
        // `at` places the glyphs after the break again, with x counted from the new line start.
        int at = breakAt > lineStart ? breakAt : i;
        endLine(at);
        lineStart = at;
        pen = 0;
        breakAt = -1;
        i = at;
        continue;
      }
    }
    g.x = x;
    g.advance = advance;
    pen = x + advance;
    ++i;
  }
  // Runs for empty text and after a final newline too, so there is always at least one line, and
  // "a\n" gives two.
  endLine(n);
}

// Line height and ascent (device pixels) of the fonts a label uses.
void LineMetrics(const std::vector<detail::TextGlyph>& glyphs, const std::vector<Face*>& faces, int& lineHeight,
                 int& ascent) {
  // One bit per font of the chain, with fonts from 31 up sharing the last bit. Empty text counts
  // as using the first font, so it still has a line height.
  uint32_t used = glyphs.empty() ? 1u : 0u;
  for (const auto& g : glyphs) used |= 1u << std::min(g.font, 31);
  lineHeight = 0;
  ascent = 0;
  for (int i = 0; i < static_cast<int>(faces.size()) && i < 32; ++i) {
    if (!(used & (1u << i)) || !faces[i] || !faces[i]->font) continue;
    // SDL_ttf reports the descent as a negative number, so subtracting adds it: ascent 15 and
    // descent -4 give 19. Taking the maximum over the fonts used gives all lines of the label the
    // same height.
    lineHeight = std::max(lineHeight, faces[i]->ascent - faces[i]->descent);
    ascent = std::max(ascent, faces[i]->ascent);
  }
}

int PixelSize(int fontSize, float pixelScale) {
  // Example: size 14 at scale 1.5 gives 21. The lower bound of 1 keeps a tiny scale from asking
  // for a font of size 0.
  return std::max(1, static_cast<int>(std::lround(fontSize * pixelScale)));
}

// Scratch for the static helpers.
struct Scratch {
  std::vector<detail::TextGlyph> glyphs;
  std::vector<detail::TextLine> lines;
  std::vector<Face*> faces;
};
// One buffer serves LayoutLines and LineWidth, so what a call leaves here holds only until the
// next one.
Scratch& SharedScratch() {
  static Scratch s;
  return s;
}

// Takes the same steps as Text::Relayout up to the line breaks, but touches no atlas, so the
// static helpers can measure text without a renderer.
void LayOut(std::string_view text, int fontSize, float pixelScale, float width, bool wrap, bool richText,
            Scratch& s) {
  Decode(text, richText, Color{}, s.glyphs);
  FacesAt(PixelSize(fontSize, pixelScale), s.faces);
  // A box without a width (size not set) does not wrap: it would put each character on its own line.
  BreakLines(s.glyphs, s.faces, wrap && width >= 1 ? width * pixelScale : 0, s.lines);
}

}  // namespace

// ---- FontLibrary ----------------------------------------------------------------------------

const std::vector<std::string>& FontLibrary::Paths() { return Fonts().paths; }

int FontLibrary::Count() { return static_cast<int>(Fonts().paths.size()); }

// Answers from the font opened at the coverage size and remembers the answer for ASCII only. It is
// false for an index out of range or a font that did not open.
bool FontLibrary::HasGlyph(int index, char32_t codepoint) {
  FontState& s = Fonts();
  if (index < 0 || index >= static_cast<int>(s.coverage.size()) || !s.coverage[index]) return false;
  if (codepoint < 128) {
    int8_t& known = s.asciiCoverage[index][codepoint];
    if (known < 0) known = TTF_GlyphIsProvided32(s.coverage[index], codepoint) ? 1 : 0;
    return known == 1;
  }
  return TTF_GlyphIsProvided32(s.coverage[index], codepoint) != 0;
}

int FontLibrary::FontFor(char32_t codepoint) {
  for (int i = 0, n = Count(); i < n; ++i)
    if (HasGlyph(i, codepoint)) return i;
  // No font has the character, so the first one is used. The result is also 0 when the chain is
  // empty, which is why users of the index compare it with the number of faces.
  return 0;
}

// Atlases and faces must go together: face ids start again at 0 afterwards, and an old glyph entry
// would then match a different face. Face pointers held from before are invalid. The next use
// reads the font list again.
void FontLibrary::Reload() {
  for (auto& atlas : g_atlases) DestroyAtlas(*atlas);
  g_atlases.clear();
  FontState& s = g_fonts;
  for (auto& face : s.faces)
    if (face->font) TTF_CloseFont(face->font);
  for (TTF_Font* font : s.coverage)
    if (font) TTF_CloseFont(font);
  s = FontState{};
  ++g_generation;
}

namespace {
// ResetEngineStatics closes the fonts and atlases too; the next label opens them again.
[[maybe_unused]] const bool kResetAdded = (AddStaticsReset(&FontLibrary::Reload), true);
}  // namespace

// ---- Markup and font runs -------------------------------------------------------------------

std::vector<TextRun> ParseColorMarkup(std::string_view text, Color base) {
  std::vector<TextRun> runs;
  WalkMarkup(text, base, [&runs](std::string_view segment, Color color) {
    // Neighbouring segments of equal colour are joined, as when a tag repeats the colour around
    // it. The font is left at 0 here; SplitByFont fills it in.
    if (!runs.empty() && runs.back().color == color) runs.back().text += segment;
    else runs.push_back(TextRun{std::string(segment), color, 0});
  });
  return runs;
}

std::vector<TextRun> SplitByFont(const std::vector<TextRun>& runs) {
  std::vector<TextRun> out;
  for (const TextRun& run : runs) {
    std::string_view text = run.text;
    // Starts from the font of the last output run, so an invisible character at the start of a run
    // keeps the font before it.
    int font = out.empty() ? 0 : out.back().font;
    for (size_t i = 0; i < text.size();) {
      size_t start = i;
      char32_t cp = NextCodepoint(text, i);
      if (!IsInvisible(cp)) font = FontLibrary::FontFor(cp);
      if (out.empty() || out.back().font != font || !(out.back().color == run.color))
        out.push_back(TextRun{std::string(), run.color, font});
      // Copies the original bytes instead of encoding the code point again, so malformed input
      // passes through unchanged.
      out.back().text.append(text.substr(start, i - start));
    }
  }
  return out;
}

// ---- Text -----------------------------------------------------------------------------------

void Text::SetText(std::string_view text) {
  // Nothing is marked for relayout here: Draw compares _text with the text it last laid out.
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
  v("outline", outline);
  v("outlineColor", outlineColor);
}

// A running total that Reload does not reset, so take the difference of two readings to count the
// glyphs of one step. Attempts that fail to render are counted too.
int Text::LastRasterisedGlyphs() { return g_rasterised; }
int Text::AtlasTexturesCreated() { return g_texturesCreated; }

std::vector<std::string> Text::LayoutLines(std::string_view text, int fontSize, float width, bool wrapLines,
                                           bool rich) {
  Scratch& s = SharedScratch();
  // Laid out at scale 1, so `width` is in pixels at the given font size. The lines are rebuilt
  // from glyphs, so matched colour tags and trailing spaces are gone from them.
  LayOut(text, std::max(1, fontSize), 1, width, wrapLines, rich, s);
  std::vector<std::string> lines;
  for (const auto& line : s.lines) {
    std::string& out = lines.emplace_back();
    for (int i = line.begin; i < line.end; ++i) AppendUtf8(out, s.glyphs[i].cp);
  }
  return lines;
}

float Text::LineWidth(std::string_view text, int fontSize, bool rich) {
  Scratch& s = SharedScratch();
  // Wrapping is off, so only "\n" separates lines, and the result is the widest of them without
  // its trailing spaces.
  LayOut(text, std::max(1, fontSize), 1, 0, false, rich, s);
  int widest = 0;
  for (const auto& line : s.lines) widest = std::max(widest, line.width);
  return static_cast<float>(widest);
}

// Does nothing for a renderer that has no atlas. The generation is shared, so labels on other
// renderers are laid out once more as well, but their glyphs are still in their own atlases.
void Text::ReleaseRenderer(SDL_Renderer* renderer) {
  for (auto it = g_atlases.begin(); it != g_atlases.end(); ++it) {
    if ((*it)->renderer != renderer) continue;
    DestroyAtlas(**it);
    g_atlases.erase(it);
    ++g_generation;
    return;
  }
}

void Text::Relayout(SDL_Renderer* renderer, float pixelScale, float width, float height) {
  static thread_local std::vector<Face*> faces;
  Decode(_text, richText, Color{}, _glyphs);
  int pixels = PixelSize(fontSize, pixelScale);
  FacesAt(pixels, faces);
  BreakLines(_glyphs, faces, wrap && width >= 1 ? width * pixelScale : 0, _lines);

  int lineHeight = 0, ascent = 0;
  LineMetrics(_glyphs, faces, lineHeight, ascent);
  const float boxW = width * pixelScale, boxH = height * pixelScale;
  const int blockH = lineHeight * static_cast<int>(_lines.size());
  // Alignment values run row by row through a 3 x 3 grid: 7 gives column 1 and row 2, the bottom
  // centre.
  const int column = static_cast<int>(alignment) % 3, row = static_cast<int>(alignment) / 3;
  // For the middle row, a box 100 high and two lines of 19 give (100 - 38) / 2 = 31. Text taller
  // than its box gives a negative top there and overflows equally above and below.
  const float top = row == 0 ? 0.0f : row == 1 ? (boxH - blockH) / 2 : boxH - blockH;
  const int topPx = static_cast<int>(std::lround(top));

  Atlas& atlas = AtlasFor(renderer);
  _quads.clear();
  for (size_t k = 0; k < _lines.size(); ++k) {
    const detail::TextLine& line = _lines[k];
    const float left = column == 0 ? 0.0f : column == 1 ? (boxW - line.width) / 2 : boxW - line.width;
    const int leftPx = static_cast<int>(std::lround(left));
    const int baseline = topPx + static_cast<int>(k) * lineHeight + ascent;
    for (int i = line.begin; i < line.end; ++i) {
      const detail::TextGlyph& g = _glyphs[i];
      Face* face = g.font < static_cast<int>(faces.size()) ? faces[g.font] : nullptr;
      if (!face || HasNoInk(g.cp)) continue;
      const AtlasGlyph& ag = Resolve(atlas, *face, g.cp);
      if (!ag.texture) continue;
      detail::TextQuad q;
      q.texture = ag.texture;
      q.src = ag.src;
      // Positions are worked out in whole device pixels and then divided by the scale, relative to
      // the box's corner: (10 + 7 + 1) / 2 = 9 at scale 2. Moving the label therefore needs no new
      // layout.
      q.dst = SDL_FRect{(leftPx + g.x + ag.dx) / pixelScale, (baseline + ag.dy) / pixelScale, ag.src.w / pixelScale,
                        ag.src.h / pixelScale};
      q.color = g.color;
      _quads.push_back(q);
    }
  }
}

void Text::Draw(RenderContext& ctx) {
  if (!ctx.renderer || fontSize <= 0 || tint.a <= 0 || _text.empty() || ctx.pixelScale <= 0) return;
  if (FontLibrary::Count() == 0) return;
  const UiRect r = rect();
  // These are the inputs that Relayout depends on. Tint, outline and the box's position are
  // applied at each draw instead, so animating them costs no layout. A new input to Relayout must
  // be added both here and to the values stored below.
  if (_text != _laidText || fontSize != _laidFontSize || ctx.pixelScale != _laidScale || r.w != _laidWidth ||
      r.h != _laidHeight || alignment != _laidAlignment || wrap != _laidWrap || richText != _laidRichText ||
      ctx.renderer != _laidRenderer || g_generation != _laidGeneration) {
    Relayout(ctx.renderer, ctx.pixelScale, r.w, r.h);
    _laidText = _text;
    _laidFontSize = fontSize;
    _laidScale = ctx.pixelScale;
    _laidWidth = r.w;
    _laidHeight = r.h;
    _laidAlignment = alignment;
    _laidWrap = wrap;
    _laidRichText = richText;
    _laidRenderer = ctx.renderer;
    _laidGeneration = g_generation;
  }
  if (_quads.empty()) return;

  // Glyphs sit on whole device pixels, so the box's corner is snapped to one.
  const SDL_FRect box = ctx.ToSdl(r);
  const float ps = ctx.pixelScale;
  // Example: x = 10.3 at scale 2 is 20.6 pixels, which rounds to 21 and gives 10.5.
  const float ox = std::round(box.x * ps) / ps, oy = std::round(box.y * ps) / ps;
  auto toByte = [](float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
  // Colour and alpha modulation belong to the texture, and other labels draw from the same pages.
  // Starting with no texture makes each Draw set them for its first quad, after which they are set
  // only on a change.
  SDL_Texture* lastTexture = nullptr;
  Color lastColor{-1, -1, -1, -1};
  auto draw = [&](const detail::TextQuad& q, Color c, float dx, float dy) {
    if (q.texture != lastTexture || !(c == lastColor)) {
      SDL_SetTextureColorMod(q.texture, toByte(c.r), toByte(c.g), toByte(c.b));
      SDL_SetTextureAlphaMod(q.texture, toByte(c.a));
      lastTexture = q.texture;
      lastColor = c;
    }
    SDL_FRect dst{ox + q.dst.x + dx, oy + q.dst.y + dy, q.dst.w, q.dst.h};
    SDL_RenderCopyF(ctx.renderer, q.texture, &q.src, &dst);
  };
  // All outline copies are drawn before any fill, so one glyph's outline never covers its
  // neighbour. The outline ignores markup colours and takes only the alpha of the tint.
  if (outline > 0 && outlineColor.a > 0) {
    Color oc = outlineColor;
    oc.a *= tint.a;
    const float o = static_cast<float>(outline);
    static constexpr int kDirections[8][2] = {{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}};
    // Eight shifted copies of the whole label. `outline` is in the same units as the box, so an
    // outline of 1 at scale 2 moves each copy by 2 device pixels.
    for (const auto& d : kDirections)
      for (const auto& q : _quads) draw(q, oc, d[0] * o, d[1] * o);
  }
  // Markup colour and tint are multiplied, alpha included: a tag alpha of 0.5 under a tint alpha
  // of 0.5 draws at 0.25.
  for (const auto& q : _quads)
    draw(q, Color{q.color.r * tint.r, q.color.g * tint.g, q.color.b * tint.b, q.color.a * tint.a}, 0, 0);
}

}  // namespace eng
