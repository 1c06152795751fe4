// Records of runs: what goes in comes out bit for bit, a torn tail is cut off, damage and strangers
// are refused, the writer's files hold what it was handed, and a recorded frame plays back as the
// same input at the same frame.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "TestEngine.h"
#include "platform/core/FrameEvents.h"
#include "platform/core/InputState.h"
#include "platform/core/Log.h"
#include "platform/input/EventPump.h"
#include "platform/replay/Replay.h"
#include "platform/replay/RunRecord.h"

namespace {

namespace fs = std::filesystem;
using eng::RecordedEvent;
using eng::RecordedFrame;

uint32_t Crc(const std::string& s) {
  uint32_t c = 0xFFFFFFFFu;
  for (unsigned char b : s) {
    c ^= b;
    for (int k = 0; k < 8; k++) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
  }
  return ~c;
}

eng::RecordStart SampleStart() {
  eng::RecordStart s;
  s.build = "1.2.3";
  s.scene = "World3";
  s.random[0] = 1;
  s.random[1] = 0xdeadbeef;
  s.random[2] = 7;
  s.random[3] = 0xffffffff;
  s.timeScale = 0.65f;
  s.screenWidth = 540;
  s.screenHeight = 960;
  s.settings = {{"LangId", 3}, {"Volume", 0.25f}, {"ResetWorldName", std::string("World2")}, {"Neg", -12}};
  return s;
}

struct Sample {
  std::vector<RecordedFrame> frames;
  std::vector<std::vector<RecordedEvent>> events;
  std::string bytes;
  std::vector<size_t> blockEnds;  // where each block ends in `bytes`, the start's first
};

/// 150 frames (three blocks of frames) with every kind of change, then the end.
Sample MakeSample(bool withEnd = true) {
  Sample s;
  s.bytes = eng::RunRecordEncoder::Begin(SampleStart());
  s.blockEnds.push_back(s.bytes.size());
  const double steps[] = {1.0 / 60.0, 0.016667, 0.0171, 1e-7 / 3, 0.1, 0.0171, 1.0 / 60.0};
  eng::RunRecordEncoder enc;
  for (int i = 0; i < 150; i++) {
    RecordedFrame f;
    f.step = steps[(i / 3) % std::size(steps)];
    f.tilt = eng::OnInputGrid(i % 7 == 0 ? 0.0f : std::sin(i * 0.37f) * (i % 11 == 0 ? 3.5f : 0.9f));
    if (i % 5 != 0) f.pointer = eng::OnInputGrid(0.5f + 0.4f * std::cos(i * 0.1f));
    f.tap = i % 13 == 0;
    f.back = i % 29 == 3;
    std::vector<RecordedEvent> ev;
    if (i % 17 == 4) ev = {{RecordedEvent::Kind::PointerDown, 12.5f, 900}, {RecordedEvent::Kind::PointerUp, 12.5f, 901}};
    if (i % 23 == 9) ev = {{RecordedEvent::Kind::FocusLost}, {RecordedEvent::Kind::PointerMove, -3, 0.125f}};
    if (i == 149) ev = {{RecordedEvent::Kind::FocusGained}};
    enc.Add(f, ev.data(), ev.size());
    s.frames.push_back(f);
    s.events.push_back(ev);
    if (enc.BlockFull()) {
      s.bytes += enc.TakeBlock();
      s.blockEnds.push_back(s.bytes.size());
    }
  }
  s.bytes += enc.TakeBlock();
  s.blockEnds.push_back(s.bytes.size());
  if (withEnd) {
    s.bytes += eng::RunRecordEncoder::End({12345.5});
    s.blockEnds.push_back(s.bytes.size());
  }
  return s;
}

void ExpectFramesMatch(const Sample& s, const eng::RunRecord& r, size_t count) {
  ASSERT_EQ(r.frames.size(), count);
  for (size_t i = 0; i < count; i++) {
    SCOPED_TRACE("frame " + std::to_string(i));
    const RecordedFrame& a = s.frames[i];
    const RecordedFrame& b = r.frames[i];
    EXPECT_EQ(std::bit_cast<uint64_t>(a.step), std::bit_cast<uint64_t>(b.step));
    EXPECT_EQ(std::bit_cast<uint32_t>(a.tilt), std::bit_cast<uint32_t>(b.tilt));
    EXPECT_EQ(a.pointer, b.pointer);
    EXPECT_EQ(a.tap, b.tap);
    EXPECT_EQ(a.back, b.back);
    ASSERT_EQ(b.eventCount, s.events[i].size());
    for (uint32_t k = 0; k < b.eventCount; k++) EXPECT_EQ(r.events[b.firstEvent + k], s.events[i][k]);
  }
}

std::string TempFile(const std::string& name) {
  static const fs::path dir = [] {
    fs::path d = ProcessTempDir() / "record";
    fs::create_directories(d);
    return d;
  }();
  return (dir / name).string();
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

}  // namespace

TEST(RunRecord, WhatIsWrittenIsReadBackBitForBit) {
  Sample s = MakeSample();
  eng::RecordReadResult r = eng::ParseRunRecord(s.bytes);
  ASSERT_EQ(r.error, eng::RecordError::None) << r.message;
  const eng::RecordStart want = SampleStart();
  EXPECT_EQ(r.record.start.build, want.build);
  EXPECT_EQ(r.record.start.scene, want.scene);
  for (int i = 0; i < 4; i++) EXPECT_EQ(r.record.start.random[i], want.random[i]);
  EXPECT_EQ(r.record.start.timeScale, want.timeScale);
  EXPECT_EQ(r.record.start.screenHeight, 960);
  ASSERT_EQ(r.record.start.settings.size(), want.settings.size());
  for (size_t i = 0; i < want.settings.size(); i++) {
    EXPECT_EQ(r.record.start.settings[i].key, want.settings[i].key);
    EXPECT_EQ(r.record.start.settings[i].value, want.settings[i].value);
  }
  ExpectFramesMatch(s, r.record, s.frames.size());
  ASSERT_TRUE(r.record.end);
  EXPECT_EQ(r.record.end->score, 12345.5);
  EXPECT_FALSE(r.record.cutShort);
}

TEST(RunRecord, InputIsKeptOnAGridTheGameReadsExactly) {
  // What the recorder puts back is what the file keeps: putting it on the grid again changes nothing.
  for (float v : {0.0f, 0.32f, -0.32f, 1.0f, -0.99999f, 0.123456f, 7.5f, 1e-6f}) {
    float q = eng::OnInputGrid(v);
    EXPECT_EQ(eng::OnInputGrid(q), q) << v;
    EXPECT_NEAR(q, v, 0.5f / eng::RunRecord::kInputGrid) << v;
  }
  EXPECT_EQ(eng::OnInputGrid(NAN), 0.0f);
  EXPECT_EQ(eng::OnInputGrid(INFINITY), 0.0f);
  EXPECT_TRUE(std::isfinite(eng::OnInputGrid(3e38f)));
}

TEST(RunRecord, ATornTailIsCutOffAndTheWholeBlocksBeforeItAreKept) {
  Sample s = MakeSample(false);
  // Every cut inside the frame blocks: the blocks whole before the cut survive. Cut before the
  // first block of frames is whole, there is nothing to play: refused, not a playback that waits
  // for a frame for ever.
  for (size_t cut = s.blockEnds[0]; cut < s.bytes.size(); cut++) {
    eng::RecordReadResult r = eng::ParseRunRecord(std::string_view(s.bytes).substr(0, cut));
    if (cut < s.blockEnds[1]) {
      EXPECT_EQ(r.error, eng::RecordError::NothingToPlay) << "cut at " << cut;
      EXPECT_FALSE(r.message.empty());
      continue;
    }
    ASSERT_EQ(r.error, eng::RecordError::None) << "cut at " << cut << ": " << r.message;
    size_t whole = 0;
    while (whole + 1 < s.blockEnds.size() && s.blockEnds[whole + 1] <= cut) whole++;
    EXPECT_EQ(r.record.cutShort, cut != s.blockEnds[whole]) << cut;
    ExpectFramesMatch(s, r.record, std::min<size_t>(whole * 60, s.frames.size()));
    EXPECT_FALSE(r.record.end);
  }
  // A file system that grew the file before the bytes arrived leaves zeros at the end.
  eng::RecordReadResult zeros = eng::ParseRunRecord(s.bytes.substr(0, s.blockEnds[2]) + std::string(300, '\0'));
  ASSERT_EQ(zeros.error, eng::RecordError::None) << zeros.message;
  EXPECT_TRUE(zeros.record.cutShort);
  EXPECT_EQ(zeros.record.frames.size(), 120u);
  // A broken byte in the last block is a torn tail too.
  std::string lastBroken = s.bytes;
  lastBroken[s.blockEnds[s.blockEnds.size() - 2] + 7] ^= 0x10;
  eng::RecordReadResult last = eng::ParseRunRecord(lastBroken);
  ASSERT_EQ(last.error, eng::RecordError::None);
  EXPECT_EQ(last.record.frames.size(), 120u);
}

TEST(RunRecord, StrangersDamageAndNewerFormatsAreRefusedWithOneLine) {
  Sample s = MakeSample();
  std::string future = s.bytes.substr(0, s.blockEnds[0]);
  {
    // The start block with format 2 and a check that holds.
    future[8 + 5] = 2;
    std::string block = future.substr(8, future.size() - 8 - 4);
    uint32_t crc = Crc(block);
    for (int i = 0; i < 4; i++) future[future.size() - 4 + i] = static_cast<char>((crc >> (8 * i)) & 0xFF);
  }
  std::string middle = s.bytes;
  middle[s.blockEnds[1] + 9] ^= 0x01;  // inside the second frame block, with more after it
  std::string start = s.bytes;
  start[12] ^= 0x40;
  std::string twice = s.bytes.substr(0, s.blockEnds[0]) + s.bytes.substr(8, s.blockEnds[0] - 8);
  // A random source of all zeros gives zeros for ever (the game's never is): a quest picked until
  // it differs would be picked for ever.
  eng::RecordStart zeroStart = SampleStart();
  for (uint32_t& w : zeroStart.random) w = 0;
  const std::string zeros = eng::RunRecordEncoder::Begin(zeroStart) + s.bytes.substr(s.blockEnds[0]);
  struct Case {
    const char* name;
    std::string bytes;
    eng::RecordError error;
  } cases[] = {
      {"empty", "", eng::RecordError::Empty},
      {"short of the mark", "ORV", eng::RecordError::NotARecord},
      {"another file", "\x89PNG\r\n\x1a\n0000000000000", eng::RecordError::NotARecord},
      {"the mark alone", s.bytes.substr(0, 8), eng::RecordError::Damaged},
      {"a torn start", s.bytes.substr(0, s.blockEnds[0] - 1), eng::RecordError::Damaged},
      {"a broken start", start, eng::RecordError::Damaged},
      {"a broken block with more after it", middle, eng::RecordError::Damaged},
      {"a second start", twice, eng::RecordError::Damaged},
      {"a newer format", future, eng::RecordError::FutureFormat},
      {"a random source of zeros", zeros, eng::RecordError::Damaged},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    eng::RecordReadResult r = eng::ParseRunRecord(c.bytes);
    EXPECT_EQ(r.error, c.error);
    EXPECT_FALSE(r.message.empty());
    EXPECT_EQ(r.message.find('\n'), std::string::npos);
  }
}

TEST(RunRecord, AFileOverFiftyMegabytesIsRefusedUnread) {
  const std::string path = TempFile("huge.orvrec");
  {
    std::ofstream out(path, std::ios::binary);
    out << MakeSample().bytes;
  }
  fs::resize_file(path, eng::RunRecord::kMaxBytes + 1);  // sparse: nothing is written
  EXPECT_EQ(eng::ReadRunRecord(path).error, eng::RecordError::TooBig);
  fs::resize_file(path, MakeSample().bytes.size());
  EXPECT_EQ(eng::ReadRunRecord(path).error, eng::RecordError::None);
  EXPECT_EQ(eng::ReadRunRecord(TempFile("absent.orvrec")).error, eng::RecordError::NotARecord);
  EXPECT_EQ(eng::ReadRunRecord(fs::path(path).parent_path().string()).error, eng::RecordError::NotARecord);
}

// Bytes are not all a record may be judged by: a frame can take a byte, and a byte of the file a
// frame in memory, so a record holds at most kMaxFrames (what it takes to play stays bounded).
TEST(RunRecord, ARecordOfMoreFramesThanARecordMayHoldIsRefused) {
  eng::RecordStart start = SampleStart();
  eng::RunRecordEncoder enc;
  std::string bytes = eng::RunRecordEncoder::Begin(start);
  eng::RecordedFrame f;
  f.step = 1.0 / 60.0;
  for (size_t i = 0; i < eng::RunRecord::kMaxFrames; i++) {
    enc.Add(f, nullptr, 0);
    if (enc.BlockFull()) bytes += enc.TakeBlock();
  }
  bytes += enc.TakeBlock();
  ASSERT_LT(bytes.size(), eng::RunRecord::kMaxBytes / 4) << "the cap on frames comes long before the cap on bytes";
  eng::RecordReadResult full = eng::ParseRunRecord(bytes);
  ASSERT_EQ(full.error, eng::RecordError::None) << full.message;
  EXPECT_EQ(full.record.frames.size(), eng::RunRecord::kMaxFrames);
  enc.Add(f, nullptr, 0);
  bytes += enc.TakeBlock();
  eng::RecordReadResult over = eng::ParseRunRecord(bytes);
  EXPECT_EQ(over.error, eng::RecordError::TooBig);
  EXPECT_TRUE(over.record.frames.empty());
}

TEST(RecordWriter, WritesAppendsAndReplacesInTheOrderHandedOver) {
  const std::string a = TempFile("sub/a.orvrec"), b = TempFile("b.orvrec");
  {
    std::ofstream(b) << "an old best";
    eng::RecordWriter w;
    w.Begin(a, "head|");
    w.Append(a, "one|");
    w.Append(b + ".other", "x");  // another file between: a is opened again to append
    w.Append(a, "two");
    w.Copy(a, b);
    w.Flush();
    EXPECT_EQ(w.queued(), 0u);
    EXPECT_EQ(ReadAll(b), "head|one|two");
    w.Begin(a, "new");
    // Left to the destructor: it writes what is queued before it stops.
  }
  EXPECT_EQ(ReadAll(a), "new");
  EXPECT_FALSE(fs::exists(b + ".new"));
}

TEST(RecordWriter, AFileThatCannotBeWrittenIsSaidOnceNotEveryBlock) {
  eng::LogCapture log;
  const std::string path = TempFile("no-such-folder/x.orvrec");
  eng::RecordWriter w;
  for (int i = 0; i < 5; i++) w.Append(path, "block");
  w.Flush();
  EXPECT_EQ(log.Count("cannot write"), 1) << log.Text();
  EXPECT_FALSE(fs::exists(path));
}

// The recorder and the player at the engine's input boundary: input set before the game reads it
// and pointer events pushed ahead of the interface come out at the same frames.
TEST(Replay, ARecordedFramePlaysBackAsTheSameInputAtTheSameFrame) {
  const std::string path = TempFile("boundary.orvrec");
  struct Seen {
    float tilt;
    std::optional<float> pointer;
    bool tap, back;
    std::vector<eng::InputEvent> events;
  };
  // What the game read in each frame, seen by a system added after the recorder or the player.
  struct Probe final : eng::EngineSystem {
    std::vector<Seen> seen;
    void BeginFrame() override {
      const eng::Context& c = engine()->context();
      seen.push_back({c.input().tilt(), c.input().pointerTarget(), c.input().tapBegan(), c.input().backPressed(),
                      c.frameEvents().Current()});
    }
  };
  const double steps[] = {1.0 / 60, 0.020001, 0.011, 0.05, 1.0 / 60, 0.02};
  std::vector<Seen> recorded;
  {
    TestEngine t;
    t.engine->AddSystem(std::make_unique<eng::EventPump>(false));
    auto* rec = new eng::RunRecorder;
    t.engine->AddSystem(std::unique_ptr<eng::RunRecorder>(rec));
    auto* probe = new Probe;
    t.engine->AddSystem(std::unique_ptr<Probe>(probe));
    rec->Start(eng::StartHere(t.context(), "test", "Empty", nullptr), {path});
    for (int i = 0; i < 6; i++) {
      // What an input system would have set this frame, off the grid on purpose.
      t.context().input().SetTilt(0.1f * i + 1e-6f);
      t.context().input().SetPointerTarget(i % 2 ? std::optional<float>(0.3f + 0.01f * i) : std::nullopt);
      t.context().input().SetTapBegan(i == 2);
      t.context().input().SetBackPressed(i == 4);
      if (i == 3) {
        eng::InputEvent e;
        e.kind = eng::InputEvent::Kind::MouseDown;
        e.x = 100;
        e.y = 200;
        t.context().frameEvents().Push(e);
        e.kind = eng::InputEvent::Kind::MouseMove;
        t.context().frameEvents().Push(e);  // held: a drag
        e.kind = eng::InputEvent::Kind::MouseUp;
        t.context().frameEvents().Push(e);
        e.kind = eng::InputEvent::Kind::MouseMove;
        t.context().frameEvents().Push(e);  // let go: steering, not the interface's
      }
      t.engine->Frame(steps[i]);
    }
    rec->Stop(eng::RecordEnd{5});
    rec->writer().Flush();
    recorded = probe->seen;
  }
  eng::RecordReadResult r = eng::ReadRunRecord(path);
  ASSERT_EQ(r.error, eng::RecordError::None) << r.message;
  ASSERT_EQ(r.record.frames.size(), 6u);
  TestEngine t;
  t.engine->AddSystem(std::make_unique<eng::EventPump>(false));
  auto* player = new eng::RunPlayer;
  t.engine->AddSystem(std::unique_ptr<eng::RunPlayer>(player));
  auto* probe = new Probe;
  t.engine->AddSystem(std::unique_ptr<Probe>(probe));
  player->Play(r.record);
  for (int i = 0; std::optional<double> step = player->NextStep(); i++) {
    EXPECT_EQ(*step, steps[i]);
    t.context().input().SetTilt(-9);  // the player's own input, which the record replaces
    t.engine->Frame(*step);
  }
  EXPECT_TRUE(player->finished());
  ASSERT_EQ(probe->seen.size(), 6u);
  for (size_t i = 0; i < 6; i++) {
    SCOPED_TRACE("frame " + std::to_string(i));
    const Seen& a = recorded[i];
    const Seen& b = probe->seen[i];
    EXPECT_EQ(a.tilt, b.tilt);
    EXPECT_EQ(a.tilt, eng::OnInputGrid(0.1f * static_cast<float>(i) + 1e-6f)) << "the game read the value on the grid";
    EXPECT_EQ(a.pointer, b.pointer);
    EXPECT_EQ(a.tap, b.tap);
    EXPECT_EQ(a.back, b.back);
    // The interface's events: the press, the drag and the release, not the move after it.
    std::vector<eng::InputEvent::Kind> kinds;
    for (const eng::InputEvent& e : b.events) {
      kinds.push_back(e.kind);
      EXPECT_EQ(e.x, 100);
      EXPECT_EQ(e.y, 200);
    }
    using K = eng::InputEvent::Kind;
    const std::vector<K> want = i == 3 ? std::vector<K>{K::MouseDown, K::MouseMove, K::MouseUp} : std::vector<K>{};
    EXPECT_EQ(kinds, want);
  }
}
