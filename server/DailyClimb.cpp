/*
 * Derives a day's world and seed by hashing its date, and converts between dates and Unix seconds
 * with the C++20 calendar types. No clock or stored state is read, so the same day string gives
 * the same climb. StartOfDay parses without checking, so text from outside has to pass IsDay
 * first.
 */
#include "server/DailyClimb.h"

#include <chrono>
#include <cstdio>

#include "core/Contract.h"

namespace orv::server {

DailyClimb DailyFor(std::string_view day) {
  const std::string text = "orvanta-daily-" + std::string(day);
  // 64-bit FNV-1a: xor the byte in, then multiply. Changing the prefix or either constant changes
  // every day's climb.
  uint64_t h = 14695981039346656037ull;
  for (unsigned char c : text) {
    h ^= c;
    h *= 1099511628211ull;
  }
  // The shift by 11 leaves 53 bits, which a double holds exactly.
  return {std::string(day), scenes::World(1 + static_cast<int>((h >> 32) % 8)), h >> 11};
}

bool IsDay(std::string_view text) {
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
  for (size_t i : {0, 1, 2, 3, 5, 6, 8, 9})
    if (text[i] < '0' || text[i] > '9') return false;
  using namespace std::chrono;
  const int y = std::stoi(std::string(text.substr(0, 4)));
  const unsigned m = std::stoi(std::string(text.substr(5, 2)));
  const unsigned d = std::stoi(std::string(text.substr(8, 2)));
  return year_month_day{year{y}, month{m}, day{d}}.ok();
}

std::string DayOf(int64_t unixSeconds) {
  using namespace std::chrono;
  // floor rounds towards the past, so -1 falls on 1969-12-31.
  const year_month_day ymd{floor<days>(sys_seconds{seconds{unixSeconds}})};
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d-%02u-%02u", int(ymd.year()), unsigned(ymd.month()), unsigned(ymd.day()));
  return buf;
}

int64_t StartOfDay(std::string_view day) {
  using namespace std::chrono;
  const int y = std::stoi(std::string(day.substr(0, 4)));
  const unsigned m = std::stoi(std::string(day.substr(5, 2)));
  const unsigned d = std::stoi(std::string(day.substr(8, 2)));
  return duration_cast<seconds>(sys_days{year_month_day{year{y}, month{m}, std::chrono::day{d}}}.time_since_epoch())
      .count();
}

}  // namespace orv::server
