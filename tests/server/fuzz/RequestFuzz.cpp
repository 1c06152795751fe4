// The service's reading of request bodies on arbitrary bytes: every route's body parser either
// takes the body or refuses it with a status of 400 or 413 (never a crash, never another
// exception), and a save it takes merges into a full save by the game's rules.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "server/DisplayName.h"
#include "server/RequestParsing.h"

using namespace orv::server;

namespace {
template <typename F>
void Expect(F&& parse) {
  try {
    parse();
  } catch (const Refusal& r) {
    if (r.status != 400 && r.status != 413) std::abort();
    if (r.code.empty() || r.message.empty()) std::abort();
  }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view body(reinterpret_cast<const char*>(data), size);
  Expect([&] {
    const SaveRequest s = ParseSaveRequest(body);
    const Settings current = {{"BestScoreWorld1", std::string("500")}, {"Crystal", 40}, {"World3PortalJumps", 1}};
    const MergeOutcome m = MergeSave(current, s.settings, s.crystalBase);
    if (!m.error.empty()) std::abort();  // the parser checked it already
    if (DecimalValue(std::get<std::string>(m.merged.at("BestScoreWorld1"))) < 500) std::abort();
    if (std::get<int>(m.merged.at("World3PortalJumps")) != 1) std::abort();
    if (std::get<int>(m.merged.at("Crystal")) < 0) std::abort();
    SettingsToJson(m.merged).dump();
  });
  Expect([&] {
    const RunRequest r = ParseRunRequest(body, 1799000000);
    if (r.run.id.size() != 64 || r.bytes.empty()) std::abort();
  });
  Expect([&] {
    const auto j = ParseObject(body, kSmallBody, {"name", "code", "achievements"});
    const std::string name = StringMember(j, "name", false);
    const std::string checked = CheckedDisplayName(name);
    if (!checked.empty() && CheckedDisplayName(checked) != checked) std::abort();
  });
  return 0;
}
