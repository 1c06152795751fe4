#pragma once
// Files of the online service in the data folder, kept whole and to the player: a write goes to a
// new file (made for this write, never an existing one or a link) that is flushed and renamed over
// the old; a read takes only a plain file, never through a link.
#include <string>

namespace eng {

/// Writes `bytes` to `path` with `mode` through a new file and a rename. False (and `error`) when
/// it cannot; the old file is then as it was.
bool WritePrivateFile(const std::string& path, const std::string& bytes, unsigned mode, std::string& error);

enum class PrivateRead { Ok, Missing, NotPlain, TooLarge, Failed };

/// Reads `path` when it is a plain file (not a link, a folder or a device) of at most `maxBytes`.
PrivateRead ReadPrivateFile(const std::string& path, size_t maxBytes, std::string& bytes);

/// Moves what is at `path` aside (to `path` + ".damaged-" + a number); false when it cannot.
bool SetAside(const std::string& path, std::string& movedTo);

}  // namespace eng
