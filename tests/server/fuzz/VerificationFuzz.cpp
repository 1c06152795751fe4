// A submitted record on the verification path: arbitrary bytes are read as a record, or, when they
// are none, taken as the input of a run's frames (tilt, taps, presses) from a real start, and
// whatever passes the checks before playing is played by the game's engine headless, as the
// verifier's child does. Nothing may crash; a record refused names its reason.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string_view>

#include "platform/core/Random.h"
#include "platform/replay/RunRecord.h"
#include "server/ReplayCheck.h"
#include "server/Verifier.h"

using namespace orv::server;

namespace {

eng::RunRecord FromInput(const uint8_t* data, size_t size) {
  eng::RunRecord r;
  r.start.build = ORVANTA_VERSION;
  r.start.scene = size > 0 && data[0] % 2 ? "World3" : "World1";
  r.start.screenWidth = 540;
  r.start.screenHeight = 960;
  r.start.settings = {{"LifeShield", size > 1 ? data[1] % 2 : 0}, {"Crystal", 20}};
  eng::Random random;
  random.InitState(size > 1 ? data[1] : 1);
  random.GetState(r.start.random);
  // Three bytes a frame, at most 240 frames (four seconds): tilt, what is pressed, where.
  for (size_t i = 2; i + 2 < size && r.frames.size() < 240; i += 3) {
    eng::RecordedFrame f;
    f.step = 1.0 / 60;
    f.tilt = eng::OnInputGrid((static_cast<int>(data[i]) - 128) / 128.0f);
    f.tap = data[i + 1] & 1;
    f.back = data[i + 1] & 2;
    if (data[i + 1] & 4) f.pointer = eng::OnInputGrid((static_cast<int>(data[i + 2]) - 128) / 128.0f);
    if (data[i + 1] & 8) {
      f.firstEvent = static_cast<uint32_t>(r.events.size());
      f.eventCount = 1;
      r.events.push_back({static_cast<eng::RecordedEvent::Kind>(1 + data[i + 2] % 5), float(data[i + 2] * 2),
                          float(data[i + 1] * 3)});
    }
    r.frames.push_back(f);
  }
  r.end = eng::RecordEnd{0};
  return r;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The scratch folder the game's settings are played in, removed when the fuzzer exits.
  static const std::string scratch = [] {
    auto p = std::filesystem::temp_directory_path() / ("orv-fuzz-verify-" + std::to_string(getpid()));
    std::filesystem::create_directories(p);
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(std::filesystem::temp_directory_path() /
                                      ("orv-fuzz-verify-" + std::to_string(getpid())),
                                  ec);
    });
    return p.string();
  }();
  eng::RecordReadResult read = eng::ParseRunRecord(std::string_view(reinterpret_cast<const char*>(data), size));
  eng::RunRecord record = read.error == eng::RecordError::None ? read.record : FromInput(data, size);
  if (record.frames.size() > 240) return 0;  // a long record is the verifier's child's to play, in its limits
  RunInfo claim;
  claim.world = record.start.scene;
  claim.score = record.end ? record.end->score : 0;
  if (const auto reason = CheckBeforePlaying(record, claim, ORVANTA_VERSION)) {
    if (reason->empty()) std::abort();
    return 0;
  }
  const ReplayOutcome o = PlayRecord(std::move(record), scratch);
  if (o.score < 0 || o.frames > 241) std::abort();
  return 0;
}
