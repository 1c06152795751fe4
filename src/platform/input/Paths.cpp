#include "platform/input/Paths.h"

#include <SDL.h>

#include <cstdlib>
#include <filesystem>

#include <unistd.h>

#include "platform/core/OwnFiles.h"

namespace eng {

std::string XdgBase(const char* value, const char* home, const char* fallback) {
  if (value && *value && std::filesystem::path(value).is_absolute()) return value;
  if (home && *home && std::filesystem::path(home).is_absolute())
    return (std::filesystem::path(home) / fallback).string();
  return {};
}

std::string DefaultDataDir(const char* organisation, const char* application) {
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
  // SDL takes XDG_DATA_HOME as it is: an empty one makes "/Orvanta/Orvanta", a relative one a
  // folder that moves with the working directory.
  const std::string base = XdgBase(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"), ".local/share");
  if (base.empty()) return {};
  return (std::filesystem::path(base) / organisation / application).string() + "/";
#endif
  char* p = SDL_GetPrefPath(organisation, application);
  if (!p) return {};
  std::string dir = p;
  SDL_free(p);
  return dir;
}

bool PrepareDataDir(const std::string& dir, std::string& why) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (!std::filesystem::is_directory(dir, ec)) {
    // Say which file stands where a folder should be, when one does.
    for (std::filesystem::path p = dir; !p.empty() && p != p.parent_path(); p = p.parent_path())
      if (std::filesystem::exists(p, ec)) {
        if (!std::filesystem::is_directory(p, ec)) {
          why = "cannot use data folder \"" + dir + "\": " +
                (p == std::filesystem::path(dir) ? std::string("it is a file") : "\"" + p.string() + "\" is a file");
          return false;
        }
        break;
      }
    why = "cannot use data folder \"" + dir + "\": it cannot be created";
    return false;
  }
  // A new empty file renamed into place, as every file of the folder is: a link left at the
  // probe's name is replaced, never written through. Empty: a full disk still lets the game
  // start and play on in memory.
  auto probe = std::filesystem::path(dir) / ".write-test";
  const int fd = CreateReplacing(probe.string());
  if (fd < 0) {
    why = "cannot use data folder \"" + dir + "\": it is not writable";
    return false;
  }
  ::close(fd);
  std::filesystem::remove(probe, ec);
  return true;
}

std::string CacheDir(const std::string& dataDir, const char* application) {
  const char* xdg = std::getenv("XDG_CACHE_HOME");
  if (std::string base = XdgBase(xdg, nullptr, ""); !base.empty()) {
    const std::string dir = (std::filesystem::path(base) / application).string();
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    return dir;
  }
  const std::string dir = (std::filesystem::path(dataDir) / "cache").string();
  MakeOwnFolder(dir);
  return dir;
}

}  // namespace eng
