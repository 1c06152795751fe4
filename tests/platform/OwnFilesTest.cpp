// Files the game writes in its folders: whatever stands where a file goes (a link to a file outside,
// a dangling link, a FIFO, a link to a FIFO) is replaced by the new file, never followed or
// opened, nothing waits on a FIFO, and the XDG folders follow the base directory rules.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <thread>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <sstream>

#include "../TestEngine.h"
#include "backends/local/LocalGameService.h"
#include "backends/local/LocalShareSheet.h"
#include "platform/core/Log.h"
#include "platform/core/OwnFiles.h"
#include "platform/input/Paths.h"
#include "platform/replay/RecordWriter.h"
#include "platform/replay/RunRecord.h"

namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

/// A folder of the test's own, with a file and a folder "outside" it that links may point at.
struct Place {
  fs::path dir, outsideFile, outsideDir;
  explicit Place(const std::string& name) {
    dir = ProcessTempDir() / name / "data";
    fs::remove_all(dir.parent_path());
    fs::create_directories(dir);
    outsideFile = dir.parent_path() / "outside.txt";
    outsideDir = dir.parent_path() / "outside";
    fs::create_directories(outsideDir);
    std::ofstream(outsideFile) << "the player's own file";
  }
  ~Place() {
    std::error_code ec;
    fs::remove_all(dir.parent_path(), ec);
  }
  /// What the folder holds besides `keep` (a temporary file left behind would show here).
  std::vector<std::string> Others(const std::string& keep) const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir))
      if (e.path().filename() != keep) names.push_back(e.path().filename().string());
    return names;
  }
};

enum class Standing { Nothing, File, LinkToOutside, DanglingLink, Fifo, LinkToFifo };

const char* Name(Standing s) {
  switch (s) {
    case Standing::Nothing: return "nothing";
    case Standing::File: return "an old file";
    case Standing::LinkToOutside: return "a link to a file outside";
    case Standing::DanglingLink: return "a dangling link";
    case Standing::Fifo: return "a FIFO";
    case Standing::LinkToFifo: return "a link to a FIFO";
  }
  return "";
}

constexpr Standing kAll[] = {Standing::Nothing,      Standing::File, Standing::LinkToOutside,
                             Standing::DanglingLink, Standing::Fifo, Standing::LinkToFifo};

/// Puts `s` at `path`; returns the FIFO made, if any (so that a call stuck on it can be freed).
std::string Plant(Standing s, const fs::path& path, const Place& place) {
  const fs::path fifo = place.dir.parent_path() / "fifo";
  switch (s) {
    case Standing::Nothing: break;
    case Standing::File: std::ofstream(path) << "old"; break;
    case Standing::LinkToOutside: fs::create_symlink(place.outsideFile, path); break;
    case Standing::DanglingLink: fs::create_symlink(place.dir.parent_path() / "created-outside", path); break;
    case Standing::Fifo: mkfifo(path.c_str(), 0644); return path.string();
    case Standing::LinkToFifo:
      mkfifo(fifo.c_str(), 0644);
      fs::create_symlink(fifo, path);
      return fifo.string();
  }
  return {};
}

/// Runs `f`; true when it returns within a few seconds. One stuck on the FIFO `fifo` is freed (the
/// FIFO opened at its other end) so that the test ends, failing.
bool ReturnsAtOnce(const std::function<void()>& f, const std::string& fifo) {
  auto done = std::async(std::launch::async, f);
  if (done.wait_for(std::chrono::seconds(5)) == std::future_status::ready) return true;
  // Both ends at once frees an open; closing them ends a read (end of file) or a write (EPIPE).
  std::signal(SIGPIPE, SIG_IGN);
  while (done.wait_for(std::chrono::milliseconds(100)) != std::future_status::ready) {
    const int fd = fifo.empty() ? -1 : ::open(fifo.c_str(), O_RDWR | O_NONBLOCK);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    if (fd >= 0) ::close(fd);
  }
  return false;
}

bool IsRegularFile(const fs::path& p) {
  struct stat st {};
  return ::lstat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

/// After a write over `s`: a regular file of its own holding `want`, the outside as it was.
void ExpectReplaced(const Place& place, const fs::path& path, const std::string& want, Standing s) {
  EXPECT_TRUE(IsRegularFile(path)) << Name(s);
  EXPECT_EQ(ReadAll(path), want) << Name(s);
  EXPECT_EQ(ReadAll(place.outsideFile), "the player's own file") << Name(s);
  EXPECT_FALSE(fs::exists(place.dir.parent_path() / "created-outside")) << Name(s);
  EXPECT_EQ(place.Others(path.filename().string()), std::vector<std::string>{}) << Name(s);
}

}  // namespace

TEST(OwnFiles, AWriteReplacesWhateverStandsInItsPlaceWithoutFollowingOrWaiting) {
  for (Standing s : kAll) {
    Place place("replace");
    const fs::path path = place.dir / "game-service.jsonl";
    const std::string fifo = Plant(s, path, place);
    std::string why;
    bool ok = false;
    ASSERT_TRUE(ReturnsAtOnce([&] { ok = eng::ReplaceFile(path.string(), "new\n", &why); }, fifo)) << Name(s);
    EXPECT_TRUE(ok) << Name(s) << ": " << why;
    ExpectReplaced(place, path, "new\n", s);

    // A file begun to be appended to, the same way.
    Place again("begin");
    const fs::path record = again.dir / "World1.latest.orvrec";
    const std::string fifo2 = Plant(s, record, again);
    int fd = -1;
    ASSERT_TRUE(ReturnsAtOnce([&] { fd = eng::CreateReplacing(record.string(), &why); }, fifo2)) << Name(s);
    ASSERT_GE(fd, 0) << Name(s) << ": " << why;
    EXPECT_EQ(::write(fd, "head", 4), 4);
    ::close(fd);
    ExpectReplaced(again, record, "head", s);
  }
}

TEST(OwnFiles, ReadingRefusesAFifoOrADeviceAtOnceAndOwnFilesAreNotReadThroughALink) {
  Place place("read");
  const fs::path fifo = place.dir / "fifo", link = place.dir / "link", file = place.dir / "file";
  mkfifo(fifo.c_str(), 0644);
  std::ofstream(file) << "1234567890";
  fs::create_symlink(file, link);
  struct Case {
    fs::path path;
    bool own;
    size_t max;
    bool read;
    eng::FileReadError error;
  } cases[] = {
      {file, true, 100, true, eng::FileReadError::None},
      {file, true, 9, false, eng::FileReadError::TooBig},
      {link, true, 100, false, eng::FileReadError::NotAFile},
      {link, false, 100, true, eng::FileReadError::None},  // a file the player named
      {fifo, true, 100, false, eng::FileReadError::NotAFile},
      {fifo, false, 100, false, eng::FileReadError::NotAFile},
      {"/dev/zero", false, 100, false, eng::FileReadError::NotAFile},
      {place.dir, false, 100, false, eng::FileReadError::NotAFile},
      {place.dir / "absent", true, 100, false, eng::FileReadError::Missing},
  };
  for (const Case& c : cases) {
    std::string out, why;
    eng::FileReadError error = eng::FileReadError::Unreadable;
    bool read = false;
    ASSERT_TRUE(ReturnsAtOnce(
        [&] {
          read = c.own ? eng::ReadOwnFile(c.path.string(), c.max, out, &why, &error)
                       : eng::ReadRegularFile(c.path.string(), c.max, out, &why, &error);
        },
        fifo.string()))
        << c.path;
    EXPECT_EQ(read, c.read) << c.path;
    EXPECT_EQ(error, c.error) << c.path << ": " << why;
    EXPECT_EQ(out, c.read ? "1234567890" : "") << c.path;
    EXPECT_EQ(why.empty(), c.read) << c.path;
  }
  // A file the player named for writing: a FIFO is refused without waiting for a reader.
  std::FILE* out = nullptr;
  ASSERT_TRUE(ReturnsAtOnce([&] { out = eng::OpenRegularForWriting(fifo.string()); }, fifo.string()));
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(eng::NotARegularFile(fifo.string()), "a FIFO");
  EXPECT_EQ(eng::NotARegularFile(file.string()), "");
  out = eng::OpenRegularForWriting(file.string());
  ASSERT_NE(out, nullptr);
  std::fputs("ab", out);
  std::fclose(out);
  EXPECT_EQ(ReadAll(file), "ab");  // from its start
}

TEST(OwnFiles, AFolderOfTheGamesOwnReplacesALinkAndRefusesAFile) {
  Place place("folder");
  const fs::path replays = place.dir / "replays";
  fs::create_directory_symlink(place.outsideDir, replays);
  std::string why;
  EXPECT_TRUE(eng::MakeOwnFolder(replays.string(), &why)) << why;
  EXPECT_FALSE(fs::is_symlink(replays));
  EXPECT_TRUE(fs::is_directory(replays));
  EXPECT_TRUE(fs::is_directory(place.outsideDir)) << "what the link pointed at stays";
  EXPECT_TRUE(eng::MakeOwnFolder(replays.string(), &why)) << "a folder there is kept";
  EXPECT_TRUE(eng::MakeOwnFolder((place.dir / "a" / "b").string(), &why)) << "parents are made";
  std::ofstream(place.dir / "file") << "x";
  EXPECT_FALSE(eng::MakeOwnFolder((place.dir / "file").string(), &why));
  EXPECT_NE(why.find("file"), std::string::npos) << why;
}

TEST(Paths, AnEmptyOrRelativeXdgFolderIsIgnored) {
  struct Case {
    const char* value;
    const char* home;
    std::string want;
  } cases[] = {
      {"/data/share", "/home/p", "/data/share"},
      {nullptr, "/home/p", "/home/p/.local/share"},
      {"", "/home/p", "/home/p/.local/share"},
      {"relative/share", "/home/p", "/home/p/.local/share"},
      {".", "/home/p", "/home/p/.local/share"},
      {"", "", ""},
      {"", "relative-home", ""},
      {nullptr, nullptr, ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(eng::XdgBase(c.value, c.home, ".local/share"), c.want)
        << (c.value ? c.value : "(unset)") << " / " << (c.home ? c.home : "(unset)");
}

// The writers of the engine's local services and records, over each thing that can stand where
// their file goes.
TEST(OwnFiles, RecordsReportsAndSharedTextReplaceALinkOrAFifoInTheirPlace) {
  for (Standing s : kAll) {
    {
      Place place("writer");
      const fs::path latest = place.dir / "World1.latest.orvrec", best = place.dir / "World1.best.orvrec";
      const std::string fifo = Plant(s, latest, place);
      Plant(s == Standing::Fifo || s == Standing::LinkToFifo ? Standing::DanglingLink : s, best, place);
      ASSERT_TRUE(ReturnsAtOnce(
          [&] {
            eng::RecordWriter w;
            w.Begin(latest.string(), "head|");
            w.Append(latest.string(), "frames");
            w.Copy(latest.string(), best.string());
            w.Close(latest.string());
            w.Flush();
          },
          fifo))
          << Name(s);
      EXPECT_TRUE(IsRegularFile(latest)) << Name(s);
      EXPECT_EQ(ReadAll(latest), "head|frames") << Name(s);
      EXPECT_TRUE(IsRegularFile(best)) << Name(s);
      EXPECT_EQ(ReadAll(best), "head|frames") << Name(s);
      EXPECT_EQ(ReadAll(place.outsideFile), "the player's own file") << Name(s);
      EXPECT_FALSE(fs::exists(place.dir.parent_path() / "created-outside")) << Name(s);
    }
    {
      Place place("reports");
      const fs::path file = place.dir / "game-service.jsonl";
      const std::string fifo = Plant(s, file, place);
      ASSERT_TRUE(ReturnsAtOnce(
          [&] {
            eng::LocalGameServiceOptions options;
            options.signInSeconds = 0;
            options.reportFile = file.string();
            eng::LocalGameService games(options);
            games.Authenticate(eng::SignInPrompt::Never, nullptr);
            games.Advance(1);
            games.ReportProgress("ach_one", 100, nullptr);
          },
          fifo))
          << Name(s);
      ExpectReplaced(place, file, "{\"id\":\"ach_one\",\"percent\":100}\n", s);
    }
    {
      Place place("share");
      const fs::path text = place.dir / "shared text.txt";
      const std::string fifo = Plant(s, text, place);
      ASSERT_TRUE(ReturnsAtOnce(
          [&] {
            eng::LocalShareOptions options;
            options.clipboard = false;
            eng::LocalShareSheet sheet(options);
            sheet.Share({.file = (place.dir / "shared img.png").string(), .subject = "Subject", .text = "Text"});
          },
          fifo))
          << Name(s);
      ExpectReplaced(place, text, "Subject\nText\n", s);
    }
  }
}

TEST(RunRecord, AFifoInPlaceOfARecordIsRefusedAtOnceAndARunsEndIsReadFromItsLastBytes) {
  Place place("records");
  const fs::path fifo = place.dir / "World1.best.orvrec";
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
  const std::string body = eng::RunRecordEncoder::Begin(start) + enc.TakeBlock();
  const std::string ended = body + eng::RunRecordEncoder::End({1234.5});
  std::string broken = ended;
  broken[broken.size() - 6] ^= 1;
  struct Case {
    const char* name;
    std::string bytes;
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
    std::ofstream(path, std::ios::binary) << c.bytes;
    std::optional<eng::RecordEnd> got = eng::ReadRecordEnd(path.string());
    EXPECT_EQ(got.has_value(), c.score.has_value()) << c.name;
    if (got && c.score) {
      EXPECT_EQ(got->score, *c.score) << c.name;
    }
  }
  // Larger than a record may be: not read at all.
  const fs::path huge = place.dir / "huge";
  std::ofstream(huge, std::ios::binary) << ended;
  fs::resize_file(huge, eng::RunRecord::kMaxBytes + 1);
  {
    std::fstream out(huge, std::ios::binary | std::ios::in | std::ios::out);
    out.seekp(-17, std::ios::end);
    out << eng::RunRecordEncoder::End({99});
  }
  EXPECT_FALSE(eng::ReadRecordEnd(huge.string()));
}
