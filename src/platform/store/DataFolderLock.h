#pragma once
/// An exclusive hold on a data folder, so two copies of the game never write one folder's settings
/// at once. The hold is on the folder itself, which nothing can delete or replace while it holds
/// the settings (a lock file could be removed, or put in place as a folder or a link, from under a
/// running game). The operating system lets go of it when the process ends, however it ends (a
/// kill included), so a crash never leaves the folder locked.
#include <string>

namespace eng {

class DataFolderLock final {
 public:
  enum class Result { Held, InUse, Unsupported };

  DataFolderLock() = default;
  ~DataFolderLock();
  DataFolderLock(const DataFolderLock&) = delete;
  DataFolderLock& operator=(const DataFolderLock&) = delete;

  /// Takes the folder. InUse when another process (or another hold in this one) has it;
  /// Unsupported when the folder cannot be opened or the system cannot lock it. Creates nothing.
  /// In the browser, where the folder lives in the page's memory, the hold is always given.
  Result Acquire(const std::string& dir);
  /// Lets the folder go (also on destruction).
  void Release();
  bool Held() const { return _fd >= 0 || _inMemory; }

 private:
  int _fd = -1;
  bool _inMemory = false;
};

}  // namespace eng
