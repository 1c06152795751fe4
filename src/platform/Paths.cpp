/*
 * Finds and prepares the folders the program writes to. PrepareDataDir proves a folder usable by
 * really writing to it, and explains a failure in `why`; the other two just return a path.
 */
#include "Paths.h"

#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace eng {

std::string DefaultDataDir(const char* organisation, const char* application) {
  // SDL allocates this string, so it is copied and then released with SDL_free.
  char* p = SDL_GetPrefPath(organisation, application);
  if (!p) return {};
  std::string dir = p;
  SDL_free(p);
  return dir;
}

bool PrepareDataDir(const std::string& dir, std::string& why) {
  std::error_code ec;
  // The error is not examined, because the is_directory test that follows decides.
  std::filesystem::create_directories(dir, ec);
  if (!std::filesystem::is_directory(dir, ec)) {
    // Say which file stands where a folder should be, when one does.
    for (std::filesystem::path p = dir; !p.empty() && p != p.parent_path(); p = p.parent_path())
      if (std::filesystem::exists(p, ec)) {
        // For "/a/b/c" where "/a/b" is a file, the walk up stops there and names it.
        if (!std::filesystem::is_directory(p, ec)) {
          why = "cannot use data folder \"" + dir + "\": " +
                (p == std::filesystem::path(dir) ? std::string("it is a file") : "\"" + p.string() + "\" is a file");
          return false;
        }
        // The nearest existing ancestor is a folder, so no file is in the way.
        break;
      }
    why = "cannot use data folder \"" + dir + "\": it cannot be created";
    return false;
  }
  auto probe = std::filesystem::path(dir) / ".write-test";
  {
    // The block closes the stream before the probe is removed, as some systems refuse to delete an
    // open file.
    std::ofstream out(probe);
    if (!out || !(out << "ok")) {
      why = "cannot use data folder \"" + dir + "\": it is not writable";
      return false;
    }
  }
  std::filesystem::remove(probe, ec);
  return true;
}

std::string CacheDir(const std::string& dataDir, const char* application) {
  std::filesystem::path dir;
  // A variable that is set but empty counts as unset.
  if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && *xdg)
    dir = std::filesystem::path(xdg) / application;
  else
    dir = std::filesystem::path(dataDir) / "cache";
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  return dir.string();
}

}  // namespace eng
