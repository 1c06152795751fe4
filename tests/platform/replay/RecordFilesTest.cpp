// Records of runs in the data folder: whatever stands where a record goes is replaced, never followed
// or waited on, and a run's end is read from a record's last bytes.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "common/FilesInPlace.h"
#include "platform/replay/RecordWriter.h"
#include "platform/replay/RunRecord.h"

using namespace orvtest;

// Plants each kind of obstacle where the two records go, runs a full write through RecordWriter,
// then checks that both paths hold regular files with the record's bytes and that nothing outside
// the folder changed.
TEST(OwnFiles, RecordsReplaceALinkOrAFifoInTheirPlace) {
  for (Standing s : kAll) {
    Place place("writer");
    const fs::path latest = place.dir / "World1.latest.orvrec", best = place.dir / "World1.best.orvrec";
    const std::string fifo = Plant(s, latest, place);
    // ReturnsAtOnce gets a single FIFO path, the one from the Plant above, and this Plant's result
    // is dropped. So when latest stands on a FIFO, best gets a dangling link instead.
    Plant(s == Standing::Fifo || s == Standing::LinkToFifo ? Standing::DanglingLink : s, best, place);
    ASSERT_TRUE(ReturnsAtOnce(
        [&] {
          eng::RecordWriter w;
          w.Begin(latest.string(), "head|");
          w.Append(latest.string(), "frames");
          // Queued after the append, so best must receive "head|frames" and not just "head|".
          w.Copy(latest.string(), best.string());
          w.Close(latest.string());
          // The files are read back below, so the queue has to be empty first.
          w.Flush();
        },
        fifo))
        << Name(s);
    EXPECT_TRUE(IsRegularFile(latest)) << Name(s);
    EXPECT_EQ(ReadAll(latest), "head|frames") << Name(s);
    EXPECT_TRUE(IsRegularFile(best)) << Name(s);
    EXPECT_EQ(ReadAll(best), "head|frames") << Name(s);
    EXPECT_EQ(ReadAll(place.outsideFile), "the player's own file") << Name(s);
    // A write that followed a link would leave its traces outside the folder, here or in the
    // player's file above.
    EXPECT_FALSE(fs::exists(place.dir.parent_path() / "created-outside")) << Name(s);
  }
}

TEST(RunRecord, AFifoInPlaceOfARecordIsRefusedAtOnceAndARunsEndIsReadFromItsLastBytes) {
  Place place("records");
  const fs::path fifo = place.dir / "World1.best.orvrec";
  // Opening a FIFO for reading normally blocks until a writer opens it, and none ever does here.
  mkfifo(fifo.c_str(), 0644);
  eng::RecordReadResult r;
  std::optional<eng::RecordEnd> end;
  ASSERT_TRUE(ReturnsAtOnce(
      [&] {
        r = eng::ReadRunRecord(fifo.string());
        end = eng::ReadRecordEnd(fifo.string());
      },
      fifo.string()));
  EXPECT_EQ(r.error, eng::RecordError::NotARecord);
  EXPECT_NE(r.message.find("FIFO"), std::string::npos) << r.message;
  EXPECT_FALSE(end);

  // The end's score, from a whole record; nothing from one without an end or from a stranger.
  eng::RecordStart start;
  start.build = "1";
  start.scene = "World1";
  eng::RunRecordEncoder enc;
  eng::RecordedFrame f;
  f.step = 1.0 / 60;
  enc.Add(f, nullptr, 0);
  // One frame is far from filling a block, so TakeBlock has to fetch it; body is then a start and
  // one frame block, with no end.
  const std::string body = eng::RunRecordEncoder::Begin(start) + enc.TakeBlock();
  const std::string ended = body + eng::RunRecordEncoder::End({1234.5});
  std::string broken = ended;
  // One flipped bit leaves the length as it was, so only a check of the content can tell this
  // record from the whole one.
  broken[broken.size() - 6] ^= 1;
  struct Case {
    const char* name;
    std::string bytes;
    // Empty means ReadRecordEnd must return nothing.
    std::optional<double> score;
  } cases[] = {
      {"ended", ended, 1234.5},
      {"not ended", body, std::nullopt},
      {"its end damaged", broken, std::nullopt},
      {"a stranger", std::string(40, 'x'), std::nullopt},
      {"too short", ended.substr(ended.size() - 17), std::nullopt},
  };
  for (const Case& c : cases) {
    const fs::path path = place.dir / c.name;
    // The temporary stream closes at the end of this statement, so the bytes are in the file
    // before it is read.
    std::ofstream(path, std::ios::binary) << c.bytes;
    std::optional<eng::RecordEnd> got = eng::ReadRecordEnd(path.string());
    EXPECT_EQ(got.has_value(), c.score.has_value()) << c.name;
    // A failed EXPECT does not stop the loop, so both must hold a value before they are
    // dereferenced.
    if (got && c.score) {
      EXPECT_EQ(got->score, *c.score) << c.name;
    }
  }
  // Larger than a record may be: not read at all.
  const fs::path huge = place.dir / "huge";
  std::ofstream(huge, std::ios::binary) << ended;
  fs::resize_file(huge, eng::RunRecord::kMaxBytes + 1);
  {
    // Opening with in as well as out keeps the contents; out alone would truncate the file and
    // lose its size.
    std::fstream out(huge, std::ios::binary | std::ios::in | std::ios::out);
    // The resize left zeros at the tail. An end written there means the size, not a lacking end,
    // is what gets the file refused.
    out.seekp(-17, std::ios::end);
    out << eng::RunRecordEncoder::End({99});
  }
  EXPECT_FALSE(eng::ReadRecordEnd(huge.string()));
}
