#pragma once
/// Folders of the application: where the stored settings live and where temporary files go.
#include <string>

namespace eng {

/// The user's data folder for the game (SDL_GetPrefPath; on Linux under ~/.local/share).
/// Empty when the system gives none.
std::string DefaultDataDir(const char* organisation, const char* application);

/// Creates `dir` (and its parents) and checks that a file can be written there.
/// On failure fills `why` with one line.
bool PrepareDataDir(const std::string& dir, std::string& why);

/// The cache folder for temporary files: $XDG_CACHE_HOME/<application> when set, else
/// "<dataDir>/cache". Created on demand.
std::string CacheDir(const std::string& dataDir, const char* application);

}  // namespace eng
