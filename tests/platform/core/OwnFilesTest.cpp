// Files the game writes in its folders: whatever stands where a file goes (a link to a file outside,
// a dangling link, a FIFO, a link to a FIFO) is replaced by the new file, never followed or
// opened, and nothing waits on a FIFO.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "common/FilesInPlace.h"
#include "platform/core/OwnFiles.h"

using namespace orvtest;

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
