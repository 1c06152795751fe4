#pragma once
/// UTF-8 decoding and encoding, and the classes of code points that line breaking and glyph
/// drawing care about.
#include <string>
#include <string_view>

namespace eng {

/// Decodes the code point at byte `i` and moves `i` past it. Malformed, overlong and cut-short
/// sequences and surrogates decode as U+FFFD, one byte at a time.
char32_t NextCodepoint(std::string_view s, size_t& i);
/// Appends `cp` encoded as UTF-8.
void AppendUtf8(std::string& out, char32_t cp);

/// Not drawn and taking no room (controls, zero-width joiners, variation selectors).
inline bool IsInvisible(char32_t cp) {
  return cp < 0x20 || cp == 0x7F || (cp >= 0x200B && cp <= 0x200D) || (cp >= 0xFE00 && cp <= 0xFE0F);
}

/// Spaces a line may break after.
inline bool IsBreakSpace(char32_t cp) {
  return cp == ' ' || cp == 0x3000 || (cp >= 0x2000 && cp <= 0x200A && cp != 0x2007);
}

/// Code points that leave no ink: nothing to rasterise.
inline bool HasNoInk(char32_t cp) { return IsInvisible(cp) || IsBreakSpace(cp) || cp == 0xA0 || cp == 0x2007; }

/// Scripts written without spaces, where a line may break between any two characters.
inline bool IsCjk(char32_t cp) {
  return (cp >= 0x2E80 && cp <= 0x9FFF) || (cp >= 0xAC00 && cp <= 0xD7AF) || (cp >= 0xF900 && cp <= 0xFAFF) ||
         (cp >= 0xFF00 && cp <= 0xFFEF) || (cp >= 0x20000 && cp <= 0x3FFFF);
}

/// Closing punctuation, which stays with the character before it.
bool NoBreakBefore(char32_t cp);
/// Opening punctuation, which stays with the character after it.
bool NoBreakAfter(char32_t cp);

}  // namespace eng
