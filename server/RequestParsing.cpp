/*
 * Turns request bodies into typed requests and throws a Refusal at the first thing that is wrong.
 * ParseSaveRequest and ParseRunRequest both start with ParseObject, which checks size, JSON shape
 * and member names, and then check each member's type and range before using it. Nothing here
 * writes to the database. Size limits come before the costly steps, and a run's id is made from
 * its decoded bytes last.
 */
#include "server/RequestParsing.h"

#include <climits>
#include <cmath>

#include "content/Scenes.h"
#include "platform/replay/RunRecord.h"
#include "server/Crypto.h"
#include "server/DailyClimb.h"

namespace orv::server {

using json = nlohmann::json;

void Refuse(int status, std::string code, std::string message) {
  throw Refusal{status, std::move(code), std::move(message)};
}

json ParseObject(std::string_view body, size_t limit, std::initializer_list<const char*> allowed) {
  if (body.size() > limit) Refuse(413, "too-large", "the body is over " + std::to_string(limit) + " bytes");
  // With exceptions off, bad JSON comes back as a discarded value, which the next line turns into
  // a 400.
  json j = json::parse(body.empty() ? std::string_view("{}") : body, nullptr, false);
  if (j.is_discarded() || !j.is_object()) Refuse(400, "bad-request", "the body is not a JSON object");
  for (auto it = j.begin(); it != j.end(); ++it) {
    bool known = false;
    for (const char* a : allowed) known |= it.key() == a;
    if (!known) Refuse(400, "bad-request", "unknown member \"" + it.key() + "\"");
  }
  return j;
}

std::string StringMember(const json& j, const char* name, bool required) {
  // The const operator[] must not be used on a missing key, so presence is tested first. An
  // optional member that is there with another type, null included, is still refused.
  if (!j.contains(name)) {
    if (required) Refuse(400, "bad-request", std::string("\"") + name + "\" is missing");
    return {};
  }
  if (!j[name].is_string()) Refuse(400, "bad-request", std::string("\"") + name + "\" is not a string");
  return j[name].get<std::string>();
}

Settings SettingsFromJson(const json& j) {
  Settings out;
  if (!j.is_object()) Refuse(400, "bad-request", "\"settings\" is not an object");
  for (auto it = j.begin(); it != j.end(); ++it) {
    const json& v = it.value();
    // True for signed and unsigned integers alike. The way the number is written picks the stored
    // type: 5 becomes an int, 5.0 a float.
    if (v.is_number_integer()) {
      // Unsigned or signed, a stored integer is 32 bits.
      if (v.is_number_unsigned() ? v.get<uint64_t>() > INT32_MAX
                                 : (v.get<int64_t>() < INT32_MIN || v.get<int64_t>() > INT32_MAX))
        Refuse(400, "bad-request", "\"" + it.key() + "\" is out of range");
      out.emplace(it.key(), static_cast<int>(v.get<int64_t>()));
    } else if (v.is_number_float()) {
      const double d = v.get<double>();
      // The bound lies just under the largest float, so the cast below cannot overflow.
      if (!std::isfinite(d) || std::abs(d) > 3.4e38) Refuse(400, "bad-request", "\"" + it.key() + "\" is out of range");
      out.emplace(it.key(), static_cast<float>(d));
    } else if (v.is_string()) {
      out.emplace(it.key(), v.get<std::string>());
    } else {
      Refuse(400, "bad-request", "\"" + it.key() + "\" is neither a number nor a string");
    }
  }
  return out;
}

json SettingsToJson(const Settings& s) {
  // Starts as an object so that empty settings give {} and not null.
  json out = json::object();
  for (const auto& entry : s) std::visit([&](const auto& v) { out[entry.first] = v; }, entry.second);
  return out;
}

SaveRequest ParseSaveRequest(std::string_view body) {
  const json j = ParseObject(body, kSaveBody, {"version", "settings", "base"});
  SaveRequest out;
  // An unsigned number too large for int64_t turns negative in the conversion, so this test
  // refuses it too.
  if (!j.contains("version") || !j["version"].is_number_integer() || j["version"].get<int64_t>() < 0)
    Refuse(400, "bad-request", "\"version\" is missing or not a whole number");
  out.version = j["version"].get<int64_t>();
  if (!j.contains("settings")) Refuse(400, "bad-request", "\"settings\" is missing");
  out.settings = SettingsFromJson(j["settings"]);
  if (j.contains("base")) {
    const json& base = j["base"];
    if (!base.is_object()) Refuse(400, "bad-request", "\"base\" is not an object");
    for (auto it = base.begin(); it != base.end(); ++it)
      if (it.key() != "Crystal" || !it.value().is_number_integer() || it.value().get<int64_t>() < 0 ||
          it.value().get<int64_t>() > INT32_MAX)
        Refuse(400, "bad-request", "\"base\" holds only \"Crystal\", a whole number");
    // The loop above has checked the range, so the int holds it. Without a base the balance counts
    // from 0.
    if (base.contains("Crystal")) out.crystalBase = base["Crystal"].get<int>();
  }
  // Checked before any transaction, so that a refusal costs the database nothing.
  if (std::string e = MergeSave({}, out.settings, 0).error; !e.empty()) Refuse(400, "bad-request", e);
  return out;
}

// Leaves run.player unset, since the body does not name the player.
RunRequest ParseRunRequest(std::string_view body, int64_t now) {
  const json j = ParseObject(body, kRunBody, {"world", "score", "record", "daily"});
  RunRequest out;
  RunInfo& run = out.run;
  run.world = StringMember(j, "world", true);
  if (!content::FindWorld(run.world)) Refuse(400, "bad-request", "\"world\" is not a world of the game");
  if (!j.contains("score") || !j["score"].is_number()) Refuse(400, "bad-request", "\"score\" is not a number");
  run.score = j["score"].get<double>();
  if (!std::isfinite(run.score) || run.score < 0) Refuse(400, "bad-request", "\"score\" is out of range");
  run.daily = StringMember(j, "daily", false);
  run.submitted = now;
  if (!run.daily.empty()) {
    if (!IsDay(run.daily)) Refuse(400, "bad-request", "\"daily\" is not a day");
    // The climb takes runs from one day before its start until one day after its end. With a start
    // of 864000, times from 777600 to 1036799 are accepted. IsDay comes first because the start is
    // worked out from that text.
    const int64_t start = StartOfDay(run.daily);
    if (now < start - 86400 || now >= start + 2 * 86400)
      Refuse(400, "bad-request", "the daily climb of " + run.daily + " is closed");
  }
  const std::string text = StringMember(j, "record", true);
  // The longest base64 text for kMaxRecord bytes: 1048576 bytes make 349526 groups of 4, 1398104
  // characters. Longer text is refused before it is decoded.
  if (text.size() > (kMaxRecord + 2) / 3 * 4) Refuse(413, "too-large", "the record is over 1 MiB");
  std::optional<std::string> bytes = FromBase64(text, kMaxRecord);
  if (!bytes) Refuse(400, "bad-request", "\"record\" is not base64");
  const eng::RecordReadResult read = eng::ParseRunRecord(*bytes);
  if (read.error != eng::RecordError::None) Refuse(400, "bad-request", "the record " + read.message);
  // Hashes the decoded bytes, not the text, so the same record has the same id whoever sends it;
  // StoreRun relies on that to notice a repeat.
  run.id = Hex(Sha256(*bytes));
  out.bytes = std::move(*bytes);
  return out;
}

}  // namespace orv::server
