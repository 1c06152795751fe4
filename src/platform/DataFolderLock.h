#pragma once
/// An exclusive hold on a data folder, so two copies of the game never write one folder's settings
/// at once. The operating system lets go of it when the process ends, however it ends (a kill
/// included), so a crash never leaves the folder locked.
#include <string>

namespace eng {

class DataFolderLock final {
 public:
  enum class Result { Held, InUse, Unsupported };

  DataFolderLock() = default;
  ~DataFolderLock();
  DataFolderLock(const DataFolderLock&) = delete;
  DataFolderLock& operator=(const DataFolderLock&) = delete;

  /// Takes the folder (through the file "prefs.lock" in it). InUse when another process holds it;
  /// Unsupported when the lock file cannot be made or the system has no such lock (the caller goes
  /// on without one).
  Result Acquire(const std::string& dir);
  /// Lets the folder go (also on destruction).
  void Release();
  bool Held() const { return _fd >= 0; }

 private:
  int _fd = -1;
};

}  // namespace eng
