#pragma once
/// What the service reads out of request bodies, checked strictly: one JSON object, only the
/// members a route knows, each of its type, within its size. A body that fails throws a Refusal
/// (the answer's status, code and message), which the routes turn into the error answer.
#include <cstdint>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "server/SaveMerge.h"
#include "server/ServiceStore.h"

namespace orv::server {

struct Refusal {
  int status;
  std::string code, message;
  int retryAfter = 0;
};

[[noreturn]] void Refuse(int status, std::string code, std::string message);

inline constexpr size_t kSmallBody = 16 * 1024;
inline constexpr size_t kSaveBody = 256 * 1024;
inline constexpr size_t kRunBody = 2 * 1024 * 1024;
inline constexpr size_t kMaxRecord = 1024 * 1024;

/// The body as a JSON object whose members are all in `allowed` (an empty body is {}).
nlohmann::json ParseObject(std::string_view body, size_t limit, std::initializer_list<const char*> allowed);
/// The string member `name` (empty when absent and not `required`).
std::string StringMember(const nlohmann::json& j, const char* name, bool required);
/// A save's settings: integers, floats and strings by key.
Settings SettingsFromJson(const nlohmann::json& j);
nlohmann::json SettingsToJson(const Settings& s);

struct SaveRequest {
  int64_t version = 0;
  Settings settings;
  int crystalBase = 0;
};
/// POST /v1/me/save's body; its settings already checked against the game's keys.
SaveRequest ParseSaveRequest(std::string_view body);

struct RunRequest {
  RunInfo run;        // world, score, daily, id (the record's hash), submitted = `now`
  std::string bytes;  // the record
};
/// POST /v1/runs's body, the record read through and its key made.
RunRequest ParseRunRequest(std::string_view body, int64_t now);

}  // namespace orv::server
