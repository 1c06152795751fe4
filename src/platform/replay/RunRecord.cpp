/*
 * Encodes runs into a compact binary format and reads them back with checks. A file is an
 * eight-byte mark followed by blocks, each with a kind, a length, a payload and a CRC: one start
 * block, then blocks of frames, then possibly an end block. Frames store only what changed since
 * the frame before, and that state restarts from zero in every block, so the encoder's Add and
 * ParseFrames must mirror each other field by field. The parser keeps the whole blocks of a file
 * that was cut off while being written, but refuses one damaged in the middle.
 */
#include "platform/replay/RunRecord.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>

#include "platform/core/OwnFiles.h"

namespace eng {
namespace {

// There is no terminating zero, so the mark is written and compared by sizeof, never as a C
// string.
constexpr char kMark[8] = {'O', 'R', 'V', 'R', 'U', 'N', '\x1a', '\n'};
// These values are stored in files; renumbering them would make existing records unreadable.
enum BlockKind : uint8_t { kStart = 1, kFrames = 2, kEnd = 3 };
// One byte of kind, four of length and four of check: 9 bytes around each payload.
constexpr size_t kBlockOverhead = 1 + 4 + 4;

// One byte opens each frame. A clear "changed" bit means the value of the frame before still holds
// and no bytes follow for it. Tap and back live in the bit alone. The fields that do follow come
// in the order step, tilt, pointer, events. The top bit must be clear, because a reader could not
// tell what bytes it adds.
enum FrameFlag : uint8_t {
  kStepChanged = 1 << 0,
  kTiltChanged = 1 << 1,
  kTap = 1 << 2,
  kBack = 1 << 3,
  kPointer = 1 << 4,
  kPointerChanged = 1 << 5,
  kEvents = 1 << 6,
  kUnknownFlags = 1 << 7,
};

// Table for the common reflected CRC-32, one entry per byte value, built on the first call.
const std::array<uint32_t, 256>& CrcTable() {
  static const std::array<uint32_t, 256> table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t i = 0; i < 256; i++) {
      uint32_t c = i;
      for (int k = 0; k < 8; k++) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[i] = c;
    }
    return t;
  }();
  return table;
}

// Starts from all ones and inverts at the end, as the common CRC-32 does: the text "123456789"
// gives 0xCBF43926.
uint32_t Crc32(std::string_view bytes) {
  const auto& t = CrcTable();
  uint32_t c = 0xFFFFFFFFu;
  for (unsigned char b : bytes) c = t[(c ^ b) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

// --- writing ---

void PutU32(std::string& out, uint32_t v) {
  // Lowest byte first whatever the machine's own order: 0x01020304 is written as 04 03 02 01.
  for (int i = 0; i < 4; i++) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
void PutU64(std::string& out, uint64_t v) {
  for (int i = 0; i < 8; i++) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
void PutF32(std::string& out, float v) { PutU32(out, std::bit_cast<uint32_t>(v)); }
void PutF64(std::string& out, double v) { PutU64(out, std::bit_cast<uint64_t>(v)); }
// Seven bits per byte, lowest first, with the top bit set on all but the last byte. 300 becomes AC
// 02: its low seven bits are 2C, plus 80, and 300 >> 7 is 2.
void PutVar(std::string& out, uint64_t v) {
  while (v >= 0x80) {
    out.push_back(static_cast<char>((v & 0x7F) | 0x80));
    v >>= 7;
  }
  out.push_back(static_cast<char>(v));
}
// Interleaves the signs so that small changes either way stay short in PutVar: 0, -1, 1, -2 become
// 0, 1, 2, 3.
uint64_t ZigZag(int64_t v) { return (static_cast<uint64_t>(v) << 1) ^ static_cast<uint64_t>(v >> 63); }
int64_t UnZigZag(uint64_t v) { return static_cast<int64_t>(v >> 1) ^ -static_cast<int64_t>(v & 1); }
void PutString(std::string& out, std::string_view s) {
  PutVar(out, s.size());
  out.append(s);
}

std::string Block(uint8_t kind, std::string_view payload) {
  std::string out;
  out.reserve(payload.size() + kBlockOverhead);
  out.push_back(static_cast<char>(kind));
  PutU32(out, static_cast<uint32_t>(payload.size()));
  out.append(payload);
  // The check is computed before it is appended, so it covers the kind, the length and the payload
  // but not itself.
  PutU32(out, Crc32(out));
  return out;
}

int32_t GridIndex(float v) {
  // NaN and infinities have no place on the grid and become 0.
  if (!std::isfinite(v)) return 0;
  // Far beyond any tilt or view position; keeps the conversion defined for any float.
  const double scaled = std::clamp(static_cast<double>(v) * RunRecord::kInputGrid, -1e9, 1e9);
  return static_cast<int32_t>(std::lround(scaled));
}
// Used by both OnInputGrid and ParseFrames, so one grid index gives the same float while recording
// and in playback.
float FromGrid(int64_t q) { return static_cast<float>(static_cast<double>(q) / RunRecord::kInputGrid); }

/// The step in whole microseconds when it is exactly that many (the window's loop makes it so).
std::optional<int64_t> WholeMicros(double step) {
  // Written as a negated comparison so that NaN is turned away too; the bound also keeps llround
  // well within 64 bits.
  if (!(std::fabs(step) < 1e6)) return std::nullopt;
  const int64_t us = std::llround(step * 1e6);
  // Only an exact round trip counts. 0.016 gives 16000 and comes back equal; 1/60 gives 16667,
  // which comes back as 0.016667, so that step has to be stored as a full double.
  if (static_cast<double>(us) / 1e6 != step) return std::nullopt;
  return us;
}

// --- reading ---

struct Reader {
  std::string_view in;
  size_t at = 0;
  bool ok = true;

  size_t left() const { return in.size() - at; }
  bool Need(size_t n) {
    if (!ok || left() < n) ok = false;
    return ok;
  }
  uint8_t U8() {
    if (!Need(1)) return 0;
    return static_cast<uint8_t>(in[at++]);
  }
  uint32_t U32() {
    if (!Need(4)) return 0;
    uint32_t v = 0;
    // The cast through uint8_t matters where char is signed: a byte of FF would otherwise spread
    // ones over the higher bytes.
    for (int i = 0; i < 4; i++) v |= static_cast<uint32_t>(static_cast<uint8_t>(in[at + i])) << (8 * i);
    at += 4;
    return v;
  }
  uint64_t U64() {
    uint64_t lo = U32();
    uint64_t hi = U32();
    return lo | (hi << 32);
  }
  float F32() { return std::bit_cast<float>(U32()); }
  double F64() { return std::bit_cast<double>(U64()); }
  uint64_t Var() {
    uint64_t v = 0;
    for (int shift = 0; shift < 64; shift += 7) {
      uint8_t b = U8();
      if (!ok) return 0;
      v |= static_cast<uint64_t>(b & 0x7F) << shift;
      if (!(b & 0x80)) return v;
    }
    ok = false;  // more than ten bytes: not a number we wrote
    return 0;
  }
  std::string String() {
    uint64_t n = Var();
    // Compared with what is left before the text is copied, so a damaged length cannot ask for a
    // huge string.
    if (!ok || n > left()) {
      ok = false;
      return {};
    }
    std::string s(in.substr(at, static_cast<size_t>(n)));
    at += static_cast<size_t>(n);
    return s;
  }
};

bool ParseStart(std::string_view payload, RecordStart& start, uint16_t& format) {
  Reader r{payload};
  format = static_cast<uint16_t>(r.U8() | (r.U8() << 8));
  if (!r.ok) return false;
  if (format > RunRecord::kFormat || format == 0) return true;  // the caller says which
  start.build = r.String();
  start.scene = r.String();
  for (uint32_t& w : start.random) w = r.U32();
  // The game's random source is never all zeros; from all zeros it would give zeros for ever.
  if (!(start.random[0] | start.random[1] | start.random[2] | start.random[3])) return false;
  start.timeScale = r.F32();
  // Capped at 1048576, so the conversion to int stays in range whatever number the file holds.
  start.screenWidth = static_cast<int>(std::min<uint64_t>(r.Var(), 1 << 20));
  start.screenHeight = static_cast<int>(std::min<uint64_t>(r.Var(), 1 << 20));
  uint64_t count = r.Var();
  // Each setting takes at least one byte, so a count above the bytes left cannot be true.
  // ParseFrames bounds its frame and event counts in the same way.
  if (!r.ok || count > r.left()) return false;
  for (uint64_t i = 0; i < count && r.ok; i++) {
    RecordedSetting s;
    s.key = r.String();
    // The tags 0, 1 and 2 are the ones Begin writes for int, float and string.
    switch (r.U8()) {
      case 0: s.value = static_cast<int>(UnZigZag(r.Var())); break;
      case 1: s.value = r.F32(); break;
      case 2: s.value = r.String(); break;
      default: return false;
    }
    start.settings.push_back(std::move(s));
  }
  // Bytes left over mean that the payload was not laid out as expected, so it is refused although
  // its check was right.
  return r.ok && r.left() == 0;
}

bool ParseFrames(std::string_view payload, RunRecord& record, bool& tooMany) {
  Reader r{payload};
  uint64_t count = r.Var();
  if (!r.ok || count > r.left()) return false;
  if (record.frames.size() + count > RunRecord::kMaxFrames) {
    tooMany = true;
    return false;
  }
  // Must match the values Add resets to at the start of a block; otherwise every later difference
  // in the block would be off.
  double step = 0;
  int64_t micros = 0, tilt = 0, pointer = 0;
  for (uint64_t i = 0; i < count; i++) {
    const uint8_t flags = r.U8();
    if (!r.ok || (flags & kUnknownFlags)) return false;
    RecordedFrame f;
    if (flags & kStepChanged) {
      // An even number is a change in microseconds, zigzagged and shifted left once; exactly 1
      // announces a raw double. Going from 16000 to 17000, the change 1000 is zigzagged to 2000
      // and stored as 4000, and reading undoes it to reach 0.017 s.
      uint64_t v = r.Var();
      if (v & 1) {
        if (v != 1) return false;
        // The microsecond count stays as it was, as it does in the encoder: the next whole step is
        // measured from the last whole one, not from this double.
        step = r.F64();
      } else {
        micros += UnZigZag(v >> 1);
        // Keeping the sum within 2^50 also keeps the next addition from overflowing, since a
        // stored change is at most 2^62 in size.
        if (micros < -(int64_t{1} << 50) || micros > (int64_t{1} << 50)) return false;
        step = static_cast<double>(micros) / 1e6;
      }
    }
    if (flags & kTiltChanged) {
      tilt += UnZigZag(r.Var());
      if (tilt < INT32_MIN || tilt > INT32_MAX) return false;
    }
    if (flags & kPointerChanged) {
      if (!(flags & kPointer)) return false;
      pointer += UnZigZag(r.Var());
      if (pointer < INT32_MIN || pointer > INT32_MAX) return false;
    }
    f.step = step;
    f.tilt = FromGrid(tilt);
    // The last index outlives frames without a pointer. If it was 50, goes away and returns at 50,
    // only the kPointer bit is set and no difference is stored.
    if (flags & kPointer) f.pointer = FromGrid(pointer);
    f.tap = flags & kTap;
    f.back = flags & kBack;
    f.firstEvent = static_cast<uint32_t>(record.events.size());
    if (flags & kEvents) {
      uint64_t n = r.Var();
      if (!r.ok || n == 0 || n > r.left()) return false;
      if (record.events.size() + n > RunRecord::kMaxEvents) {
        tooMany = true;
        return false;
      }
      for (uint64_t k = 0; k < n; k++) {
        RecordedEvent e;
        uint8_t kind = r.U8();
        // A read past the end gives 0, which is refused here as well.
        if (kind < 1 || kind > 5) return false;
        e.kind = static_cast<RecordedEvent::Kind>(kind);
        // Kinds 1 to 3 carry a position; they must remain the pointer kinds for which Add writes x
        // and y.
        if (kind <= 3) {
          e.x = r.F32();
          e.y = r.F32();
          if (!std::isfinite(e.x) || !std::isfinite(e.y)) return false;
        }
        record.events.push_back(e);
      }
      f.eventCount = static_cast<uint32_t>(n);
    }
    if (!r.ok) return false;
    record.frames.push_back(f);
  }
  return r.ok && r.left() == 0;
}

bool AllZero(std::string_view s) {
  for (char c : s)
    if (c != 0) return false;
  return true;
}

RecordReadResult Fail(RecordError error, std::string message) {
  RecordReadResult r;
  r.error = error;
  r.message = std::move(message);
  return r;
}

}  // namespace

float OnInputGrid(float v) { return FromGrid(GridIndex(v)); }

std::string RunRecordEncoder::Begin(const RecordStart& start) {
  std::string p;
  p.push_back(static_cast<char>(RunRecord::kFormat & 0xFF));
  p.push_back(static_cast<char>(RunRecord::kFormat >> 8));
  PutString(p, start.build);
  PutString(p, start.scene);
  for (uint32_t w : start.random) PutU32(p, w);
  PutF32(p, start.timeScale);
  // The variable-length form has no sign, so a negative size is stored as 0.
  PutVar(p, static_cast<uint64_t>(std::max(start.screenWidth, 0)));
  PutVar(p, static_cast<uint64_t>(std::max(start.screenHeight, 0)));
  PutVar(p, start.settings.size());
  for (const RecordedSetting& s : start.settings) {
    PutString(p, s.key);
    if (const int* i = std::get_if<int>(&s.value)) {
      p.push_back(0);
      PutVar(p, ZigZag(*i));
    } else if (const float* f = std::get_if<float>(&s.value)) {
      p.push_back(1);
      PutF32(p, *f);
    } else {
      p.push_back(2);
      PutString(p, std::get<std::string>(s.value));
    }
  }
  return std::string(kMark, sizeof kMark) + Block(kStart, p);
}

void RunRecordEncoder::Add(const RecordedFrame& frame, const RecordedEvent* events, size_t eventCount) {
  // TakeBlock only zeroes the frame count; the old body and the state for differences are cleared
  // here, when the next block gets its first frame.
  if (_frames == 0) {
    _body.clear();
    _step = 0;
    _stepMicros = 0;
    _tilt = 0;
    _pointer = 0;
  }
  uint8_t flags = 0;
  const size_t flagsAt = _body.size();
  // Holds the place of the flags, which are known only after the fields behind them have been
  // written; the last step fills it in.
  _body.push_back(0);
  // Compares bits, not values, so a NaN step equals itself and is not written again each frame.
  if (std::bit_cast<uint64_t>(frame.step) != std::bit_cast<uint64_t>(_step)) {
    flags |= kStepChanged;
    if (auto us = WholeMicros(frame.step)) {
      PutVar(_body, ZigZag(*us - _stepMicros) << 1);
      _stepMicros = *us;
    } else {
      PutVar(_body, 1);
      PutF64(_body, frame.step);
    }
    _step = frame.step;
  }
  const int32_t tilt = GridIndex(frame.tilt);
  // Compares grid indices instead of floats, so a wobble smaller than the grid costs no bytes.
  if (tilt != _tilt) {
    flags |= kTiltChanged;
    PutVar(_body, ZigZag(int64_t{tilt} - _tilt));
    _tilt = tilt;
  }
  if (frame.tap) flags |= kTap;
  if (frame.back) flags |= kBack;
  if (frame.pointer) {
    flags |= kPointer;
    const int32_t p = GridIndex(*frame.pointer);
    if (p != _pointer) {
      flags |= kPointerChanged;
      PutVar(_body, ZigZag(int64_t{p} - _pointer));
      _pointer = p;
    }
  }
  if (eventCount > 0) {
    flags |= kEvents;
    PutVar(_body, eventCount);
    for (size_t i = 0; i < eventCount; i++) {
      const RecordedEvent& e = events[i];
      _body.push_back(static_cast<char>(e.kind));
      if (e.kind == RecordedEvent::Kind::PointerDown || e.kind == RecordedEvent::Kind::PointerUp ||
          e.kind == RecordedEvent::Kind::PointerMove) {
        PutF32(_body, e.x);
        PutF32(_body, e.y);
      }
    }
  }
  _body[flagsAt] = static_cast<char>(flags);
  _frames++;
}

std::string RunRecordEncoder::TakeBlock() {
  if (_frames == 0) return {};
  std::string payload;
  payload.reserve(_body.size() + 3);
  // The count goes in front of the frames but is known only now, which is why the body is gathered
  // separately.
  PutVar(payload, _frames);
  payload.append(_body);
  _frames = 0;
  return Block(kFrames, payload);
}

std::string RunRecordEncoder::End(const RecordEnd& end) {
  std::string p;
  // The payload must stay these 8 bytes, because ReadRecordEnd looks for the end block at a fixed
  // size from the end of the file.
  PutF64(p, end.score);
  return Block(kEnd, p);
}

RecordReadResult ParseRunRecord(std::string_view bytes) {
  if (bytes.empty()) return Fail(RecordError::Empty, "is empty");
  if (bytes.size() > RunRecord::kMaxBytes) return Fail(RecordError::TooBig, "is larger than 50 MB");
  if (bytes.size() < sizeof kMark || std::memcmp(bytes.data(), kMark, sizeof kMark) != 0)
    return Fail(RecordError::NotARecord, "is not a run record");
  RecordReadResult out;
  RunRecord& rec = out.record;
  size_t at = sizeof kMark;
  bool first = true;
  while (at < bytes.size()) {
    const std::string_view rest = bytes.substr(at);
    Reader head{rest};
    const uint8_t kind = head.U8();
    const uint32_t length = head.U32();
    // Subtracting from the size, rather than adding to the length, keeps a huge length from
    // wrapping. With 20 bytes left and a length of 12, 15 - 12 leaves 3, too few for the check, so
    // the block is incomplete.
    const bool complete = head.ok && length <= rest.size() - 5 && rest.size() - 5 - length >= 4;
    bool checked = false;
    if (complete) {
      Reader tail{rest.substr(5 + length, 4)};
      checked = tail.U32() == Crc32(rest.substr(0, 5 + length));
    }
    const size_t blockSize = complete ? kBlockOverhead + length : rest.size();
    if (!checked) {
      // The very end of the file, or nothing but zeros from here (a file system that grew the file
      // before the bytes arrived): the game stopped while writing. Anything else is damage.
      const bool tail = !complete || blockSize == rest.size() || AllZero(rest);
      // Without a good start block there is nothing to play from, so even a cut-off tail counts as
      // damage here.
      if (first) return Fail(RecordError::Damaged, "is damaged: its start fails its check");
      if (!tail) return Fail(RecordError::Damaged, "is damaged: a block fails its check");
      rec.cutShort = true;
      break;
    }
    const std::string_view payload = rest.substr(5, length);
    if (first) {
      if (kind != kStart) return Fail(RecordError::Damaged, "is damaged: it does not begin with its start");
      uint16_t format = 0;
      const bool parsed = ParseStart(payload, rec.start, format);
      // Tested before the parse result: ParseStart returns early with true for a newer format,
      // leaving the other fields unread.
      if (format > RunRecord::kFormat)
        return Fail(RecordError::FutureFormat, "is in a newer record format (" + std::to_string(format) + ")");
      if (!parsed || format == 0) return Fail(RecordError::Damaged, "is damaged: its start cannot be read");
      first = false;
    } else if (kind == kFrames) {
      bool tooMany = false;
      // A failed parse may have added some frames to rec, but Fail returns a fresh result, so no
      // partly read record gets out.
      if (!ParseFrames(payload, rec, tooMany))
        return tooMany ? Fail(RecordError::TooBig, "holds more than " + std::to_string(RunRecord::kMaxFrames) +
                                                       " frames or events")
                       : Fail(RecordError::Damaged, "is damaged: a block of frames cannot be read");
    } else if (kind == kEnd) {
      Reader r{payload};
      RecordEnd end;
      end.score = r.F64();
      if (!r.ok || !std::isfinite(end.score)) return Fail(RecordError::Damaged, "is damaged: its end cannot be read");
      rec.end = end;
      // Reading stops at the end block; whatever follows it is not looked at.
      break;
    } else if (kind == kStart) {
      return Fail(RecordError::Damaged, "is damaged: it starts twice");
    }
    // Blocks of a kind this format does not know are passed over.
    at += blockSize;
  }
  // Reached with first still set when the file holds the mark and nothing else.
  if (first) return Fail(RecordError::Damaged, "is damaged: it has no start");
  // Cut between its start and its first frames: played, it would wait for a frame for ever.
  if (rec.frames.empty()) return Fail(RecordError::NothingToPlay, "holds no frames to play");
  return out;
}

RecordReadResult ReadRunRecord(const std::string& path) {
  std::string bytes, why;
  FileReadError error = FileReadError::None;
  if (!ReadRegularFile(path, RunRecord::kMaxBytes, bytes, &why, &error))
    return Fail(error == FileReadError::TooBig ? RecordError::TooBig : RecordError::NotARecord, why);
  return ParseRunRecord(bytes);
}

// Does not look at the frames, so a score here does not prove that the whole record can be played.
// A record without an end block gives nothing.
std::optional<RecordEnd> ReadRecordEnd(const std::string& path) {
  // The end block is the last: [kind][length 8][score][check]; the mark opens the file.
  // Only those bytes are read: a best kept of every world is asked at start.
  constexpr size_t kEndBlock = kBlockOverhead + 8;
  char mark[sizeof kMark], tail[kEndBlock];
  if (!ReadEnds(path, RunRecord::kMaxBytes, mark, sizeof mark, tail, sizeof tail) ||
      std::memcmp(mark, kMark, sizeof kMark) != 0)
    return std::nullopt;
  const std::string_view block(tail, sizeof tail);
  Reader r{block};
  const uint8_t kind = r.U8();
  const uint32_t length = r.U32();
  RecordEnd end;
  end.score = r.F64();
  const uint32_t check = r.U32();
  // The block is 17 bytes, so the check covers the first 13: kind, length and score.
  if (!r.ok || kind != kEnd || length != 8 || check != Crc32(block.substr(0, kEndBlock - 4)) ||
      !std::isfinite(end.score))
    return std::nullopt;
  return end;
}

}  // namespace eng
