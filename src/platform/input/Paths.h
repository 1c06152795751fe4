#pragma once
/// Folders of the application: where the stored settings live and where temporary files go.
#include <string>

namespace eng {

/// The user's data folder for the game: on Linux "<XDG data home>/<organisation>/<application>/",
/// elsewhere the system's (SDL_GetPrefPath). Empty when the system gives none.
std::string DefaultDataDir(const char* organisation, const char* application);

/// A base folder by the XDG base directory rules: `value` (the variable's) when it is an absolute
/// path; an empty or relative one is ignored, and "<home>/<fallback>" is used (empty without an
/// absolute home).
std::string XdgBase(const char* value, const char* home, const char* fallback);

/// Creates `dir` (and its parents) and checks that a file can be written there.
/// On failure fills `why` with one line.
bool PrepareDataDir(const std::string& dir, std::string& why);

/// The cache folder for temporary files: $XDG_CACHE_HOME/<application> when that is an absolute
/// path, else "<dataDir>/cache" (a folder of the game's own: a link there is replaced). Created
/// on demand.
std::string CacheDir(const std::string& dataDir, const char* application);

}  // namespace eng
