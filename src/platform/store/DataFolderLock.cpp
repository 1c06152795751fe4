#include "platform/store/DataFolderLock.h"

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
#if defined(__EMSCRIPTEN__)
  // One page's memory holds the folder; two pages are told apart by the page's own code.
  (void)dir;
  _inMemory = true;
  return Result::Held;
#elif defined(__unix__) || defined(__APPLE__)
  // The folder itself, read-only: nothing is created in it. CLOEXEC: a program the game starts
  // (the browser) must not inherit the hold.
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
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
  _inMemory = false;
}

}  // namespace eng
