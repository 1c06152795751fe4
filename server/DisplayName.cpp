#include "server/DisplayName.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace orv::server {
namespace {

constexpr size_t kMaxCodePoints = 24;

// Decodes strict UTF-8 (no overlong forms, no surrogates); nothing when malformed.
std::optional<std::vector<char32_t>> Decode(std::string_view s) {
  std::vector<char32_t> out;
  for (size_t i = 0; i < s.size();) {
    const auto b = static_cast<unsigned char>(s[i]);
    int extra = b < 0x80 ? 0 : (b & 0xE0) == 0xC0 ? 1 : (b & 0xF0) == 0xE0 ? 2 : (b & 0xF8) == 0xF0 ? 3 : -1;
    if (extra < 0 || i + extra >= s.size()) return std::nullopt;
    char32_t c = extra == 0 ? b : b & (0x3F >> extra);
    for (int k = 1; k <= extra; k++) {
      const auto n = static_cast<unsigned char>(s[i + k]);
      if ((n & 0xC0) != 0x80) return std::nullopt;
      c = c << 6 | (n & 0x3F);
    }
    static constexpr char32_t kLeast[] = {0, 0x80, 0x800, 0x10000};
    if (c < kLeast[extra] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return std::nullopt;
    out.push_back(c);
    i += extra + 1;
  }
  return out;
}

bool In(char32_t c, char32_t lo, char32_t hi) { return c >= lo && c <= hi; }

// Characters a name may hold. Outside ASCII: everything but controls, format and invisible
// characters, private use, and the blocks of punctuation, symbols, arrows, shapes and emoji.
bool Allowed(char32_t c) {
  if (c < 0x80)
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ' || c == '.' ||
           c == '-' || c == '_' || c == '\'' || c == '!';
  static constexpr std::array<std::pair<char32_t, char32_t>, 22> kRefused = {{
      {0x80, 0xBF},       // C1 controls, Latin-1 punctuation and symbols (and the soft hyphen)
      {0xD7, 0xD7},       {0xF7, 0xF7},
      {0x34F, 0x34F},     // combining grapheme joiner
      {0x61C, 0x61C},     // Arabic letter mark
      {0x115F, 0x1160},   // Hangul fillers
      {0x17B4, 0x17B5},   {0x180B, 0x180F},
      {0x2000, 0x2BFF},   // spaces, joiners, bidi marks, punctuation, symbols, arrows, shapes
      {0x2E00, 0x2E7F},   // supplemental punctuation
      {0x3000, 0x3003},   // ideographic space and marks
      {0x3164, 0x3164},   // Hangul filler
      {0xE000, 0xF8FF},   // private use
      {0xFE00, 0xFE0F},   // variation selectors
      {0xFE10, 0xFE6F},   // vertical and small forms
      {0xFEFF, 0xFEFF},   // zero-width no-break space
      {0xFFA0, 0xFFA0},   {0xFFF0, 0xFFFF},
      {0x1D173, 0x1D17A}, // musical format characters
      {0x1F000, 0x1FBFF}, // emoji and pictographs
      {0xE0000, 0xE0FFF}, // tags, variation selectors supplement
      {0xF0000, 0x10FFFF},  // private use planes
  }};
  for (const auto& [lo, hi] : kRefused)
    if (In(c, lo, hi)) return false;
  return true;
}

}  // namespace

std::string CheckedDisplayName(std::string_view name) {
  while (!name.empty() && name.front() == ' ') name.remove_prefix(1);
  while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
  const auto points = Decode(name);
  if (!points || points->empty() || points->size() > kMaxCodePoints) return {};
  for (size_t i = 0; i < points->size(); i++) {
    if (!Allowed((*points)[i])) return {};
    if ((*points)[i] == ' ' && i > 0 && (*points)[i - 1] == ' ') return {};
  }
  return std::string(name);
}

std::string GeneratedDisplayName(uint32_t random) {
  // The words of the game's world: sky, space and jumping.
  static constexpr std::array<const char*, 16> kAdjectives = {
      "Brave", "Swift", "Lucky", "Bold",  "Bright", "Happy", "Jolly", "Nimble",
      "Quick", "Sunny", "Wild",  "Merry", "Clever", "Calm",  "Eager", "Proud"};
  static constexpr std::array<const char*, 16> kNouns = {
      "Comet", "Rocket", "Star",  "Cloud",  "Jumper", "Meteor", "Falcon", "Spring",
      "Pilot", "Nova",   "Orbit", "Bouncer", "Climber", "Spark", "Glider", "Planet"};
  const uint32_t number = 10 + (random >> 8) % 90;
  return std::string(kAdjectives[random % 16]) + " " + kNouns[(random >> 4) % 16] + " " + std::to_string(number);
}

}  // namespace orv::server
