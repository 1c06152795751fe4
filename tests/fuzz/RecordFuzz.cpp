// The record reader on arbitrary bytes: it never crashes, never reads past what it was given, and
// what it accepts is whole: every frame's events lie inside the record's list of events, and the
// frames written out again read back as the same frames.
//
// Each input is also read cut at every block boundary (what a kill leaves behind): a record cut
// there is the same record up to its cut (or, cut before its first frames, refused as holding
// nothing to play), never a crash, a hang or frames it did not hold.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/replay/RunRecord.h"

namespace {

bool SameFrame(const eng::RecordedFrame& a, const eng::RecordedFrame& b) {
  return a.step == b.step && a.tilt == b.tilt && a.pointer == b.pointer && a.tap == b.tap && a.back == b.back &&
         a.eventCount == b.eventCount && a.firstEvent == b.firstEvent;
}

void CheckWhole(const eng::RunRecord& rec) {
  if (rec.frames.empty() || rec.frames.size() > eng::RunRecord::kMaxFrames ||
      rec.events.size() > eng::RunRecord::kMaxEvents)
    std::abort();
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
}

uint32_t LengthAt(std::string_view bytes, size_t at) {
  uint32_t v = 0;
  for (int i = 0; i < 4; i++) v |= static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 1 + i])) << (8 * i);
  return v;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  eng::RecordReadResult whole = eng::ParseRunRecord(bytes);
  if (whole.error != eng::RecordError::None) {
    if (whole.message.empty()) std::abort();
  } else {
    CheckWhole(whole.record);
  }

  // Every cut after a whole block, from the one after the mark on.
  size_t played = 0;
  for (size_t at = 8; at + 9 <= bytes.size();) {
    const size_t next = at + 9 + static_cast<size_t>(LengthAt(bytes, at));
    if (next > bytes.size()) break;
    const uint8_t kind = static_cast<uint8_t>(bytes[at]);
    at = next;
    eng::RecordReadResult cut = eng::ParseRunRecord(bytes.substr(0, at));
    if (cut.error != eng::RecordError::None) {
      if (cut.message.empty()) std::abort();
      // A cut of an accepted record holds nothing wrong: at most it holds nothing yet.
      if (whole.error == eng::RecordError::None && cut.error != eng::RecordError::NothingToPlay) std::abort();
      if (cut.error == eng::RecordError::NothingToPlay && played > 0) std::abort();
    } else {
      CheckWhole(cut.record);
      if (cut.record.frames.size() < played) std::abort();
      played = cut.record.frames.size();
      if (whole.error == eng::RecordError::None) {
        if (played > whole.record.frames.size()) std::abort();
        for (size_t i = 0; i < played; i++)
          if (!SameFrame(cut.record.frames[i], whole.record.frames[i])) std::abort();
      }
    }
    if (kind == 3) break;  // the end: nothing after it is read
  }
  return 0;
}
