/*
 * Writes, reads and moves aside small files through POSIX calls. A write fills a sibling temporary
 * file and renames it over the target only after the data has been flushed, so a reader finds the
 * old content or the new. A read opens first and then checks the descriptor, so the file it judges
 * is the file it reads.
 */
#include "platform/core/PrivateFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>

namespace eng {

bool WritePrivateFile(const std::string& path, const std::string& bytes, unsigned mode, std::string& error) {
  for (int attempt = 0; attempt < 8; attempt++) {
    const std::string temp = path + ".new-" + std::to_string(::getpid()) + "-" + std::to_string(attempt);
    // With O_EXCL, open() fails on a name that is already taken, even by a dangling link.
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd < 0) {
      if (errno == EEXIST) {
        ::unlink(temp.c_str());  // left by a process of the same id that was killed
        continue;
      }
      error = std::strerror(errno);
      return false;
    }
    ::fchmod(fd, mode);  // the umask does not widen or narrow it
    size_t done = 0;
    bool ok = true;
    while (done < bytes.size()) {
      // A write may take fewer bytes than asked, so the loop goes on from `done`.
      const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        ok = false;
        break;
      }
      done += static_cast<size_t>(n);
    }
    if (ok && ::fsync(fd) != 0) ok = false;
    // Kept here because close() and unlink() may change errno.
    const int err = errno;
    ::close(fd);
    // rename() replaces a link at `path` itself, never what it points to.
    if (ok && ::rename(temp.c_str(), path.c_str()) == 0) return true;
    error = std::strerror(ok ? errno : err);
    ::unlink(temp.c_str());
    return false;
  }
  error = "no new file could be made";
  return false;
}

PrivateRead ReadPrivateFile(const std::string& path, size_t maxBytes, std::string& bytes) {
  bytes.clear();
  // O_NONBLOCK keeps the open from hanging on a FIFO with no writer before the type check can turn
  // it down.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    if (errno == ENOENT) return PrivateRead::Missing;
    if (errno == ELOOP) return PrivateRead::NotPlain;
    struct stat s{};
    if (::lstat(path.c_str(), &s) == 0 && !S_ISREG(s.st_mode)) return PrivateRead::NotPlain;
    return PrivateRead::Failed;
  }
  struct stat s{};
  if (::fstat(fd, &s) != 0 || !S_ISREG(s.st_mode)) {
    ::close(fd);
    return PrivateRead::NotPlain;
  }
  if (static_cast<unsigned long long>(s.st_size) > maxBytes) {
    ::close(fd);
    return PrivateRead::TooLarge;
  }
  char buffer[8192];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ::close(fd);
      return PrivateRead::Failed;
    }
    if (n == 0) break;
    bytes.append(buffer, static_cast<size_t>(n));
    // Counted again because the file may have grown since fstat().
    if (bytes.size() > maxBytes) {
      ::close(fd);
      return PrivateRead::TooLarge;
    }
  }
  ::close(fd);
  return PrivateRead::Ok;
}

bool SetAside(const std::string& path, std::string& movedTo) {
  for (int n = 0; n < 100; n++) {
    movedTo = path + ".damaged-" + std::to_string(std::time(nullptr)) + (n ? "-" + std::to_string(n) : "");
    struct stat s{};
    // rename() would replace an existing file, so a taken name moves on to the suffix "-1", then
    // "-2".
    if (::lstat(movedTo.c_str(), &s) == 0) continue;
    return ::rename(path.c_str(), movedTo.c_str()) == 0;
  }
  return false;
}

}  // namespace eng
