#pragma once
/// Players' display names: the rule a name must meet, and the generated default ("Brave Comet 42").
#include <string>
#include <string_view>

namespace orv::server {

/// `name` trimmed of spaces at both ends, when it is a display name the service accepts: 1 to 24
/// code points of valid UTF-8, letters and digits of any script, single spaces and . - _ ' !, no
/// control, format (invisible) or private-use character. Empty when it is not.
std::string CheckedDisplayName(std::string_view name);
/// A name drawn from `random` (any 32 random bits): an adjective, a noun and a number 10 to 99.
std::string GeneratedDisplayName(uint32_t random);

}  // namespace orv::server
