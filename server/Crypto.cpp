/*
 * Wraps OpenSSL's random, digest and constant-time comparison calls, and converts raw bytes to and
 * from text with its own hex and base64 code. Nothing is kept between calls, and byte strings
 * travel in std::string, so they may hold zero bytes. Both base64 encoders go through one routine
 * and differ only in alphabet and padding, while the decoder reads the standard alphabet alone. A
 * failing OpenSSL call throws; malformed text gives an empty optional instead.
 */
#include "server/Crypto.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <array>
#include <stdexcept>

namespace orv::server {

std::string RandomBytes(size_t count) {
  std::string out(count, '\0');
  if (RAND_bytes(reinterpret_cast<unsigned char*>(out.data()), static_cast<int>(count)) != 1)
    throw std::runtime_error("no secure random source");
  return out;
}

std::string Sha256(std::string_view data) {
  std::array<unsigned char, 32> digest{};
  unsigned int size = 0;
  if (EVP_Digest(data.data(), data.size(), digest.data(), &size, EVP_sha256(), nullptr) != 1 || size != 32)
    throw std::runtime_error("SHA-256 failed");
  return std::string(reinterpret_cast<const char*>(digest.data()), digest.size());
}

std::string Hex(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size() * 2);
  // The unsigned type keeps c >> 4 within 0 to 15; a negative char would index before the table.
  // The byte 0xAF gives "af", high half first.
  for (unsigned char c : bytes) {
    out += kDigits[c >> 4];
    out += kDigits[c & 15];
  }
  return out;
}

bool SameSecret(std::string_view a, std::string_view b) {
  // The lengths are compared first because CRYPTO_memcmp reads a.size() bytes from both sides.
  return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

namespace {
std::string Encode(std::string_view bytes, const char* alphabet, bool pad) {
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  size_t i = 0;
  for (; i + 2 < bytes.size(); i += 3) {
    // Each byte passes through uint8_t since a signed char of 0x80 or above would spread ones into
    // the upper bits. "Man" is 0x4D616E, which splits into 19, 22, 5, 46 and gives "TWFu".
    uint32_t v = uint32_t(uint8_t(bytes[i])) << 16 | uint32_t(uint8_t(bytes[i + 1])) << 8 | uint8_t(bytes[i + 2]);
    out += alphabet[v >> 18];
    out += alphabet[(v >> 12) & 63];
    out += alphabet[(v >> 6) & 63];
    out += alphabet[v & 63];
  }
  // One byte left over gives two digits and two give three, with the absent low bits as zero: "M"
  // becomes 19, 16, so "TQ==" padded and "TQ" without.
  if (size_t rest = bytes.size() - i) {
    uint32_t v = uint32_t(uint8_t(bytes[i])) << 16 | (rest == 2 ? uint32_t(uint8_t(bytes[i + 1])) << 8 : 0);
    out += alphabet[v >> 18];
    out += alphabet[(v >> 12) & 63];
    if (rest == 2) out += alphabet[(v >> 6) & 63];
    if (pad) out += rest == 2 ? "=" : "==";
  }
  return out;
}
constexpr const char* kStandard = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr const char* kUrl = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
}  // namespace

std::string Base64Url(std::string_view bytes) { return Encode(bytes, kUrl, false); }
std::string Base64(std::string_view bytes) { return Encode(bytes, kStandard, true); }

std::optional<std::string> FromBase64(std::string_view text, size_t maxBytes) {
  if (text.size() % 4 != 0) return std::nullopt;
  // Refuses oversized text before allocating. The allowance of 2 is for padding, not yet counted:
  // with maxBytes 1, "TQ==" counts as 3 and must pass here. The exact check follows decoding.
  if (text.size() / 4 * 3 > maxBytes + 2) return std::nullopt;
  auto value = [](char c) -> int {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
  };
  std::string out;
  out.reserve(text.size() / 4 * 3);
  for (size_t i = 0; i < text.size(); i += 4) {
    const bool last = i + 4 == text.size();
    int v[4];
    int padding = 0;
    for (int k = 0; k < 4; k++) {
      char c = text[i + k];
      // An '=' anywhere but the last two places of the last group falls through to value(), which
      // returns -1 and so rejects the text.
      if (c == '=' && last && k >= 2) {
        padding++;
        v[k] = 0;
        continue;
      }
      if (padding) return std::nullopt;  // a digit after padding
      v[k] = value(c);
      if (v[k] < 0) return std::nullopt;
    }
    uint32_t n = uint32_t(v[0]) << 18 | uint32_t(v[1]) << 12 | uint32_t(v[2]) << 6 | uint32_t(v[3]);
    out += char(n >> 16);
    if (padding < 2) out += char((n >> 8) & 255);
    if (padding < 1) out += char(n & 255);
  }
  if (out.size() > maxBytes) return std::nullopt;
  return out;
}

}  // namespace orv::server
