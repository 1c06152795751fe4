/*
 * Reads, replaces and creates files through POSIX descriptors, refusing whatever is not a regular
 * file. Whole-file writes go to a temporary name in the target's folder and reach the real name by
 * rename, which needs both on one file system. Reads and player-named writes open first without
 * blocking and then examine the open descriptor, so the check and the use concern the same file.
 * Most failures are described through the optional `why` string.
 */
#include "platform/core/OwnFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>

namespace eng {
namespace {

// `why` may be null, so callers can report without testing it first.
void Say(std::string* why, std::string line) {
  if (why) *why = std::move(line);
}

// A link is only recognised when the mode comes from lstat; stat and fstat describe what it leads
// to.
std::string Kind(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISLNK(mode)) return "a symbolic link";
  if (S_ISSOCK(mode)) return "a socket";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  return "not a regular file";
}

/// A new file beside `path`, made here and nowhere else (O_EXCL: never one that was there).
int CreateBeside(const std::string& path, std::string& tmp, std::string* why) {
  // The process id keeps names of different processes apart, and the shared atomic counter those
  // of threads within one process.
  static std::atomic<unsigned> counter{0};
  const std::filesystem::path p(path);
  const std::string name = p.filename().string();
  // A path ending in a slash has an empty file name and is refused here, as there would be nothing
  // to rename onto.
  if (name.empty() || name == "." || name == "..") {
    Say(why, "\"" + path + "\" names no file");
    return -1;
  }
  for (int attempt = 0; attempt < 16; attempt++) {
    tmp = (p.parent_path() / ("." + name + ".new." + std::to_string(::getpid()) + "." +
                              std::to_string(counter.fetch_add(1))))
              .string();
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd >= 0) return fd;
    // Only a taken name is worth another try, since the counter then gives a new one; any other
    // error would come back each time.
    if (errno != EEXIST) {
      Say(why, "cannot write \"" + path + "\": " + std::strerror(errno));
      return -1;
    }
  }
  Say(why, "cannot write \"" + path + "\": no free name beside it");
  return -1;
}

// One write may accept only part of the bytes, so the view shrinks by what was taken until nothing
// is left. Empty input succeeds at once.
bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

bool ReadFrom(const std::string& path, int flags, size_t maxBytes, std::string& out, std::string* why,
              FileReadError* error) {
  out.clear();
  FileReadError e = FileReadError::None;
  // O_NONBLOCK: opening a FIFO with no writer, or a device, returns at once; it is refused below.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | flags);
  if (fd < 0) {
    const int err = errno;
    // With O_NOFOLLOW, open reports a link in the last place of the path as ELOOP, hence NotAFile
    // rather than Unreadable.
    e = err == ENOENT ? FileReadError::Missing : err == ELOOP ? FileReadError::NotAFile : FileReadError::Unreadable;
    if (err == ELOOP) Say(why, "is a symbolic link");
    else Say(why, std::string("cannot be read: ") + std::strerror(err));
    if (error) *error = e;
    return false;
  }
  struct stat st {};
  bool ok = ::fstat(fd, &st) == 0;
  if (!ok) {
    e = FileReadError::Unreadable;
    Say(why, std::string("cannot be read: ") + std::strerror(errno));
  } else if (!S_ISREG(st.st_mode)) {
    e = FileReadError::NotAFile;
    Say(why, "is " + Kind(st.st_mode));
    ok = false;
  } else if (static_cast<unsigned long long>(st.st_size) > maxBytes) {
    e = FileReadError::TooBig;
    Say(why, maxBytes >= 1024 * 1024 ? "is larger than " + std::to_string(maxBytes / (1024 * 1024)) + " MB"
                                     : "is larger than " + std::to_string(maxBytes) + " bytes");
    ok = false;
  }
  if (ok) {
    // The size checked against `maxBytes` also bounds the read: a file that grows meanwhile is cut
    // at that size, and one that shrinks is trimmed to what was read.
    out.resize(static_cast<size_t>(st.st_size));
    size_t at = 0;
    while (at < out.size()) {
      const ssize_t n = ::read(fd, out.data() + at, out.size() - at);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        e = FileReadError::Unreadable;
        Say(why, std::string("cannot be read: ") + std::strerror(errno));
        ok = false;
        break;
      }
      if (n == 0) break;  // shorter than it was a moment ago
      at += static_cast<size_t>(n);
    }
    out.resize(at);
  }
  ::close(fd);
  // A read that fails half-way hands back no partial content.
  if (!ok) out.clear();
  if (error) *error = e;
  return ok;
}

}  // namespace

// The rename comes before any content is written. The descriptor follows the file to its new name,
// so what the caller writes appears at `path` as it goes, unlike with ReplaceFile.
int CreateReplacing(const std::string& path, std::string* why) {
  std::string tmp;
  const int fd = CreateBeside(path, tmp, why);
  if (fd < 0) return -1;
  // rename() replaces what stands at `path` (a link itself, not what it points at).
  if (::rename(tmp.c_str(), path.c_str()) != 0) {
    Say(why, "cannot write \"" + path + "\": " + std::strerror(errno));
    ::close(fd);
    ::unlink(tmp.c_str());
    return -1;
  }
  return fd;
}

bool ReplaceFile(const std::string& path, std::string_view bytes, std::string* why) {
  std::string tmp;
  const int fd = CreateBeside(path, tmp, why);
  if (fd < 0) return false;
  bool ok = WriteAll(fd, bytes);
  if (!ok) Say(why, "cannot write all of \"" + path + "\": " + std::strerror(errno));
  // close is the left operand so that it runs even after a failed write. Some file systems report
  // a write error only here, so the rename waits for its result; an earlier message is kept.
  if (::close(fd) != 0 && ok) {
    Say(why, "cannot write all of \"" + path + "\": " + std::strerror(errno));
    ok = false;
  }
  if (ok && ::rename(tmp.c_str(), path.c_str()) != 0) {
    Say(why, "cannot write \"" + path + "\": " + std::strerror(errno));
    ok = false;
  }
  if (!ok) ::unlink(tmp.c_str());
  return ok;
}

bool ReadOwnFile(const std::string& path, size_t maxBytes, std::string& out, std::string* why, FileReadError* error) {
  return ReadFrom(path, O_NOFOLLOW, maxBytes, out, why, error);
}

bool ReadRegularFile(const std::string& path, size_t maxBytes, std::string& out, std::string* why,
                     FileReadError* error) {
  return ReadFrom(path, 0, maxBytes, out, why, error);
}

// With 100 bytes, a head of 8 and a tail of 4, this reads bytes 0 to 7 and 96 to 99. The size test
// stands before the reads, so the tail's offset cannot be negative. After false the buffers may be
// partly filled.
bool ReadEnds(const std::string& path, size_t maxBytes, char* head, size_t headBytes, char* tail, size_t tailBytes) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  auto readAt = [fd](char* to, size_t n, off_t at) {
    while (n > 0) {
      const ssize_t got = ::pread(fd, to, n, at);
      if (got < 0 && errno == EINTR) continue;
      // Zero bytes means the file ended early, which counts as failure because both ends must be
      // complete.
      if (got <= 0) return false;
      to += got;
      n -= static_cast<size_t>(got);
      at += got;
    }
    return true;
  };
  const bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
                  static_cast<unsigned long long>(st.st_size) <= maxBytes &&
                  static_cast<unsigned long long>(st.st_size) >= headBytes + tailBytes && readAt(head, headBytes, 0) &&
                  readAt(tail, tailBytes, st.st_size - static_cast<off_t>(tailBytes));
  ::close(fd);
  return ok;
}

bool MakeOwnFolder(const std::string& dir, std::string* why) {
  struct stat st {};
  // lstat looks at the link itself, so even a link to a folder is seen as a link and removed;
  // unlink leaves its target alone.
  if (::lstat(dir.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return true;
    if (!S_ISLNK(st.st_mode)) {
      Say(why, "cannot use \"" + dir + "\": it is " + Kind(st.st_mode));
      return false;
    }
    if (::unlink(dir.c_str()) != 0) {
      Say(why, "cannot replace the link \"" + dir + "\": " + std::strerror(errno));
      return false;
    }
  }
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  // What stands there now decides, not `ec`, which only adds detail to the message. A folder that
  // something else made in the meantime is therefore accepted.
  if (::lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    Say(why, "cannot make the folder \"" + dir + "\"" + (ec ? ": " + ec.message() : std::string()));
    return false;
  }
  return true;
}

std::FILE* OpenRegularForWriting(const std::string& path, std::string* why) {
  // O_NONBLOCK: a FIFO without a reader fails at once (ENXIO) instead of waiting for one.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0644);
  if (fd < 0) {
    // Saved first, because the stat below may overwrite errno. That stat lets the message say "it
    // is a folder" instead of the bare system error.
    const int err = errno;
    struct stat st {};
    const bool other = ::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode);
    Say(why, "cannot write \"" + path + "\": " + (other ? "it is " + Kind(st.st_mode) : std::strerror(err)));
    return nullptr;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    Say(why, "cannot write \"" + path + "\": it is " + Kind(st.st_mode));
    ::close(fd);
    return nullptr;
  }
  // A regular file: back to plain writes, from its start.
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  // Emptying the file waits until it is known to be regular, which is why the open above does not
  // ask for truncation.
  if (::ftruncate(fd, 0) != 0) {
    Say(why, "cannot write \"" + path + "\": " + std::strerror(errno));
    ::close(fd);
    return nullptr;
  }
  // On success the stream owns the descriptor, and fclose closes both.
  std::FILE* file = ::fdopen(fd, "w");
  if (!file) ::close(fd);
  return file;
}

std::string NotARegularFile(const std::string& path) {
  struct stat st {};
  // A link that leads nowhere makes stat fail, so it gives the empty answer too.
  if (::stat(path.c_str(), &st) != 0 || S_ISREG(st.st_mode)) return {};
  return Kind(st.st_mode);
}

}  // namespace eng
