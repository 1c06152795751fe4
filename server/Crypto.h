#pragma once
/// The few pieces of cryptography the service needs, over OpenSSL: random bytes, SHA-256, a
/// constant-time comparison, and base64 in its two alphabets.
#include <optional>
#include <string>
#include <string_view>

namespace orv::server {

/// `count` bytes from the system's secure random source.
std::string RandomBytes(size_t count);
/// The SHA-256 of `data`, as 32 raw bytes.
std::string Sha256(std::string_view data);
/// Lowercase hex of `bytes`.
std::string Hex(std::string_view bytes);
/// Equal in length and content, in time that depends only on the length.
bool SameSecret(std::string_view a, std::string_view b);
/// Base64url without padding (tokens).
std::string Base64Url(std::string_view bytes);
/// Standard base64 with padding.
std::string Base64(std::string_view bytes);
/// Decodes standard base64 (padding required, no whitespace); nothing when malformed or when the
/// decoded size would exceed `maxBytes`.
std::optional<std::string> FromBase64(std::string_view text, size_t maxBytes);

}  // namespace orv::server
