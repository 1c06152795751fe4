// Included first in every C++ file of the web build (emscripten 3.1.6, libc++ 13): what the
// game uses of C++17/20 that this libc++ lacks. All of it is here; the native build never sees it.
// - floating-point std::from_chars / std::to_chars: below, on strtod and snprintf, giving the
//   shortest text that reads back as the same value, as the C++17 overloads without a precision do.
// - std::bit_cast: below, on the compiler's builtin.
// - <coroutine>: compat/coroutine, found before the library's headers.
// Not provided, so not to be used by the game: ranges and views, std::format, <source_location>,
// std::jthread (and any std::thread started at run time: the web build has no threads).
#pragma once
#pragma clang system_header
#ifdef __cplusplus
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <system_error>
#include <version>

namespace orvanta_web_compat {

// The shortest significand (digits, no dot) and decimal exponent that read back as `value`
// (finite, not zero, positive).
inline void ShortestDigits(double value, char* digits, int& exponent) {
  char buf[40];
  for (int precision = 1; precision <= 17; precision++) {
    std::snprintf(buf, sizeof buf, "%.*e", precision - 1, value);
    if (precision == 17 || std::strtod(buf, nullptr) == value) break;
  }
  // buf is "d.ddde[+-]XX" or "de[+-]XX".
  char* e = std::strchr(buf, 'e');
  exponent = std::atoi(e + 1);
  int n = 0;
  for (char* p = buf; p < e; p++)
    if (*p != '.') digits[n++] = *p;
  while (n > 1 && digits[n - 1] == '0') n--;
  digits[n] = '\0';
}

inline std::to_chars_result Put(char* first, char* last, const char* text) {
  const size_t n = std::strlen(text);
  if (static_cast<size_t>(last - first) < n) return {last, std::errc::value_too_large};
  std::memcpy(first, text, n);
  return {first + n, std::errc()};
}

inline std::to_chars_result ToChars(char* first, char* last, double value, std::chars_format fmt) {
  char out[400];
  char* o = out;
  if (std::isnan(value)) return Put(first, last, std::signbit(value) ? "-nan" : "nan");
  if (std::signbit(value)) *o++ = '-', value = -value;
  if (std::isinf(value)) {
    std::strcpy(o, "inf");
    return Put(first, last, out);
  }
  if (value == 0) {
    std::strcpy(o, fmt == std::chars_format::scientific ? "0e+00" : "0");
    return Put(first, last, out);
  }
  char digits[20];
  int exponent = 0;
  ShortestDigits(value, digits, exponent);
  const int n = static_cast<int>(std::strlen(digits));
  if (fmt == std::chars_format::general) {
    // The shorter of the two, fixed on a tie, as the standard's plain overload chooses.
    char a[400], b[400];
    auto ra = ToChars(a, a + sizeof a, value, std::chars_format::fixed);
    auto rb = ToChars(b, b + sizeof b, value, std::chars_format::scientific);
    const bool fixed = (ra.ptr - a) <= (rb.ptr - b);
    *(fixed ? ra.ptr : rb.ptr) = '\0';
    std::strcpy(o, fixed ? a : b);
    return Put(first, last, out);
  }
  if (fmt == std::chars_format::scientific) {
    *o++ = digits[0];
    if (n > 1) {
      *o++ = '.';
      std::memcpy(o, digits + 1, n - 1);
      o += n - 1;
    }
    std::snprintf(o, 16, "e%c%02d", exponent < 0 ? '-' : '+', exponent < 0 ? -exponent : exponent);
    return Put(first, last, out);
  }
  // Fixed.
  if (exponent >= 0) {
    for (int i = 0; i <= exponent || i < n; i++) {
      if (i == exponent + 1) *o++ = '.';
      *o++ = i < n ? digits[i] : '0';
    }
  } else {
    *o++ = '0';
    *o++ = '.';
    for (int i = 0; i < -exponent - 1; i++) *o++ = '0';
    std::memcpy(o, digits, n);
    o += n;
  }
  *o = '\0';
  return Put(first, last, out);
}

}  // namespace orvanta_web_compat

namespace std {

#if !defined(__cpp_lib_bit_cast)
template <class To, class From>
constexpr To bit_cast(const From& from) noexcept {
  return __builtin_bit_cast(To, from);
}
#endif

inline to_chars_result to_chars(char* first, char* last, double value, chars_format fmt) {
  return orvanta_web_compat::ToChars(first, last, value, fmt);
}
inline to_chars_result to_chars(char* first, char* last, double value) {
  return orvanta_web_compat::ToChars(first, last, value, chars_format::general);
}
inline to_chars_result to_chars(char* first, char* last, float value, chars_format fmt = chars_format::general) {
  // The shortest text for the float is found through the double of the same value: it reads
  // back as that double, so as that float; it may be longer than the float's own shortest.
  return orvanta_web_compat::ToChars(first, last, static_cast<double>(value), fmt);
}

inline from_chars_result from_chars(const char* first, const char* last, double& value,
                                    chars_format fmt = chars_format::general) {
  // strtod reads hexadecimal, "inf" and "nan" too: only what from_chars takes is passed on.
  const char* p = first;
  if (p < last && *p == '-') p++;
  bool any = false;
  while (p < last && *p >= '0' && *p <= '9') p++, any = true;
  if (p < last && *p == '.') {
    p++;
    while (p < last && *p >= '0' && *p <= '9') p++, any = true;
  }
  if (!any) return {first, errc::invalid_argument};
  if (fmt != chars_format::fixed && p < last && (*p == 'e' || *p == 'E')) {
    const char* q = p + 1;
    if (q < last && (*q == '+' || *q == '-')) q++;
    if (q < last && *q >= '0' && *q <= '9') {
      while (q < last && *q >= '0' && *q <= '9') q++;
      p = q;
    }
  } else if (fmt == chars_format::scientific) {
    return {first, errc::invalid_argument};
  }
  char buf[512];
  const size_t n = static_cast<size_t>(p - first);
  if (n >= sizeof buf) return {first, errc::invalid_argument};
  std::memcpy(buf, first, n);
  buf[n] = '\0';
  errno = 0;
  const double v = std::strtod(buf, nullptr);
  if (errno == ERANGE && (v == HUGE_VAL || v == -HUGE_VAL || v == 0)) return {p, errc::result_out_of_range};
  value = v;
  return {p, errc()};
}

}  // namespace std
#endif
