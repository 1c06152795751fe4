#pragma once
/// The daily climb: one world and one seed per UTC day, from the date alone (docs/protocol.md), so
/// that a game offline plays the same climb the server checks.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace orv::server {

struct DailyClimb {
  std::string day;    // YYYY-MM-DD
  std::string world;  // "World1" … "World8"
  uint64_t seed = 0;  // below 2^53: a JSON number, and the game's --seed
};

/// The climb of `day` (a date as YYYY-MM-DD; not checked here).
DailyClimb DailyFor(std::string_view day);
/// `text` is a real date written YYYY-MM-DD.
bool IsDay(std::string_view text);
/// The UTC day of `unixSeconds`, as YYYY-MM-DD.
std::string DayOf(int64_t unixSeconds);
/// Seconds since 1970 at the start of `day` (a valid day).
int64_t StartOfDay(std::string_view day);

}  // namespace orv::server
