#include "platform/DataFolderLock.h"

#include <filesystem>

#if defined(__unix__) || defined(__APPLE__)
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

namespace eng {

DataFolderLock::~DataFolderLock() { Release(); }

DataFolderLock::Result DataFolderLock::Acquire(const std::string& dir) {
  Release();
#if defined(__unix__) || defined(__APPLE__)
  const std::string path = (std::filesystem::path(dir) / "prefs.lock").string();
  // CLOEXEC: a program the game starts (the browser) must not inherit the hold.
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return Result::Unsupported;
  // flock belongs to this open file: a second store in the same process is refused as well, and the
  // hold dies with the process.
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int err = errno;
    ::close(fd);
    return err == EWOULDBLOCK ? Result::InUse : Result::Unsupported;
  }
  _fd = fd;
  return Result::Held;
#else
  (void)dir;
  return Result::Unsupported;
#endif
}

void DataFolderLock::Release() {
#if defined(__unix__) || defined(__APPLE__)
  if (_fd >= 0) ::close(_fd);
#endif
  _fd = -1;
}

}  // namespace eng
