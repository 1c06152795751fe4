/*
 * Converts between UTF-8 bytes and code points, and lists the punctuation that line breaking keeps
 * with its neighbour. Each decoding call consumes at least one byte, malformed input included, so
 * a loop over a string comes to an end.
 */
#include "platform/render/Utf8.h"

namespace eng {

// `i` must be below s.size(), as the first byte is read unchecked.
char32_t NextCodepoint(std::string_view s, size_t& i) {
  auto c = static_cast<unsigned char>(s[i]);
  if (c < 0x80) {
    ++i;
    return c;
  }
  // n counts the continuation bytes: 0xE3 gives n = 2 and starts cp at 3.
  int n = 0;
  char32_t cp = 0;
  if ((c & 0xE0) == 0xC0) n = 1, cp = c & 0x1F;
  else if ((c & 0xF0) == 0xE0) n = 2, cp = c & 0x0F;
  else if ((c & 0xF8) == 0xF0) n = 3, cp = c & 0x07;
  else {
    ++i;
    return 0xFFFD;
  }
  if (i + n >= s.size()) {  // cut short
    ++i;
    return 0xFFFD;
  }
  for (int k = 1; k <= n; ++k) {
    auto b = static_cast<unsigned char>(s[i + k]);
    if ((b & 0xC0) != 0x80) {
      // Skips the lead byte only, so the byte that broke the sequence is decoded afresh by the
      // next call.
      ++i;
      return 0xFFFD;
    }
    cp = (cp << 6) | (b & 0x3F);
  }
  // Smallest value allowed per length: C0 80 decodes to 0, below 0x80, and is refused as overlong.
  static constexpr char32_t kMin[] = {0, 0x80, 0x800, 0x10000};
  if (cp < kMin[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    ++i;
    return 0xFFFD;
  }
  i += n + 1;
  return cp;
}

void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    // For example, U+3042 becomes E3 81 82.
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

bool NoBreakBefore(char32_t cp) {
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

}  // namespace eng
