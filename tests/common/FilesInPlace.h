#pragma once
// What can stand where the game writes one of its files (an old file, a link to a file outside, a
// dangling link, a FIFO, a link to a FIFO), planted in a folder of the test's own, and the checks
// that a writer replaced it without following it or waiting on it.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <sstream>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "TestEngine.h"

namespace orvtest {

namespace fs = std::filesystem;

inline std::string ReadAll(const fs::path& path) {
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

inline const char* Name(Standing s) {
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

inline constexpr Standing kAll[] = {Standing::Nothing,      Standing::File, Standing::LinkToOutside,
                                    Standing::DanglingLink, Standing::Fifo, Standing::LinkToFifo};

/// Puts `s` at `path`; returns the FIFO made, if any (so that a call stuck on it can be freed).
inline std::string Plant(Standing s, const fs::path& path, const Place& place) {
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
inline bool ReturnsAtOnce(const std::function<void()>& f, const std::string& fifo) {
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

inline bool IsRegularFile(const fs::path& p) {
  struct stat st {};
  return ::lstat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

/// After a write over `s`: a regular file of its own holding `want`, the outside as it was.
inline void ExpectReplaced(const Place& place, const fs::path& path, const std::string& want, Standing s) {
  EXPECT_TRUE(IsRegularFile(path)) << Name(s);
  EXPECT_EQ(ReadAll(path), want) << Name(s);
  EXPECT_EQ(ReadAll(place.outsideFile), "the player's own file") << Name(s);
  EXPECT_FALSE(fs::exists(place.dir.parent_path() / "created-outside")) << Name(s);
  EXPECT_EQ(place.Others(path.filename().string()), std::vector<std::string>{}) << Name(s);
}

}  // namespace orvtest
