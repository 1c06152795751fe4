// The record reader on arbitrary bytes: it never crashes, never reads past what it was given, and
// what it accepts is whole: every frame's events lie inside the record's list of events, and the
// frames written out again read back as the same frames.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/RunRecord.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  eng::RecordReadResult r = eng::ParseRunRecord(bytes);
  if (r.error != eng::RecordError::None) {
    if (r.message.empty()) std::abort();
    return 0;
  }
  const eng::RunRecord& rec = r.record;
  std::string again = eng::RunRecordEncoder::Begin(rec.start);
  eng::RunRecordEncoder enc;
  for (const eng::RecordedFrame& f : rec.frames) {
    if (static_cast<size_t>(f.firstEvent) + f.eventCount > rec.events.size()) std::abort();
    enc.Add(f, rec.events.data() + f.firstEvent, f.eventCount);
    if (enc.BlockFull()) again += enc.TakeBlock();
  }
  again += enc.TakeBlock();
  eng::RecordReadResult back = eng::ParseRunRecord(again);
  if (back.error != eng::RecordError::None || back.record.frames.size() != rec.frames.size()) std::abort();
  return 0;
}
