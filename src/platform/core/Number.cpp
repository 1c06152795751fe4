/*
 * Turns decimal text into doubles and doubles back into text, using the charconv functions so the
 * result does not depend on the locale. Parsing trims white space, takes off the sign and checks
 * the shape by hand before the conversion; formatting settles the special values first and then
 * picks plain or exponent form by magnitude.
 */
#include "platform/core/Number.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace eng {

bool TryParseNumber(std::string_view text, double& out) {
  auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; };
  while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);

  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  // Validate the shape ourselves: from_chars would also take "inf", "nan" and friends.
  auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
  size_t i = 0;
  size_t digits = 0;
  while (i < text.size() && isDigit(text[i])) ++i, ++digits;
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && isDigit(text[i])) ++i, ++digits;
  }
  // Digits on both sides of the point are counted together, so "5." and ".5" pass while "." and
  // empty text fail.
  if (digits == 0) return false;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    size_t expDigits = 0;
    while (i < text.size() && isDigit(text[i])) ++i, ++expDigits;
    if (expDigits == 0) return false;
  }
  if (i != text.size()) return false;

  double value = 0.0;
  // The sign is already gone because from_chars takes no leading plus. A value out of range, such
  // as "1e999", fails here and leaves `out` untouched.
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
  if (ec != std::errc() || end != text.data() + text.size()) return false;
  out = negative ? -value : value;
  return true;
}

double ParseNumber(std::string_view text) {
  double v = 0.0;
  return TryParseNumber(text, v) ? v : 0.0;
}

std::string FormatNumber(double value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value < 0 ? "-Infinity" : "Infinity";
  if (value == 0.0) return "0";  // also -0
  char buf[64];
  const double mag = std::fabs(value);
  // 1234.5 stays "1234.5"; 1e15 reaches the limit, comes out as "1e+15" and becomes "1E+15" below.
  const bool exponent = mag >= 1e15 || mag < 1e-5;
  auto [end, ec] =
      std::to_chars(buf, buf + sizeof buf, value, exponent ? std::chars_format::scientific : std::chars_format::fixed);
  if (ec != std::errc()) return "0";
  std::string s(buf, end);
  if (exponent) std::replace(s.begin(), s.end(), 'e', 'E');
  return s;
}

}  // namespace eng
