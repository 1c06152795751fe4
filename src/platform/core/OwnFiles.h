#pragma once
/// Files the game writes in its own folders (the data folder, the cache): a file is written as a
/// new file beside its place and renamed into it, so that a symbolic link, a FIFO or any other file
/// standing there is replaced, never followed or opened, and a reader never sees half a file.
/// Reading never blocks either: a FIFO or a device where a file should be is refused at once.
///
///   eng::ReplaceFile(dataDir + "/game-service.jsonl", lines, &why);
///   int fd = eng::CreateReplacing(path, &why);  // a new empty file at `path`, open for appending
#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>

namespace eng {

/// Puts a file holding `bytes` at `path`: written to a new file in the same folder, then renamed
/// over whatever stands at `path`. False (with one line in `why`) when it cannot be done; what
/// stood at `path` is then as it was.
bool ReplaceFile(const std::string& path, std::string_view bytes, std::string* why = nullptr);

/// Puts a new empty file at `path` the same way and returns it open for writing (a descriptor the
/// caller closes), or -1 with one line in `why`.
int CreateReplacing(const std::string& path, std::string* why = nullptr);

/// Why a file was not read.
enum class FileReadError { None, Missing, NotAFile, TooBig, Unreadable };

/// Reads the regular file at `path` (not through a link) into `out`. False, with one line in
/// `why` (in the form "is a FIFO"), when there is none, when something else stands there (a link,
/// a FIFO, a folder), or when it is larger than `maxBytes`.
bool ReadOwnFile(const std::string& path, size_t maxBytes, std::string& out, std::string* why = nullptr,
                 FileReadError* error = nullptr);

/// Reads the regular file at `path`, following links (a file the player named), never blocking on
/// a FIFO or a device. Same answers as ReadOwnFile.
bool ReadRegularFile(const std::string& path, size_t maxBytes, std::string& out, std::string* why = nullptr,
                     FileReadError* error = nullptr);

/// Reads the first `headBytes` and the last `tailBytes` of the regular file at `path` (following
/// links, never blocking); false when it is not one, is shorter than both together or larger
/// than `maxBytes`.
bool ReadEnds(const std::string& path, size_t maxBytes, char* head, size_t headBytes, char* tail, size_t tailBytes);

/// Makes `dir` a folder of the game's own: made (with its parents) when missing; a symbolic link
/// in its place is removed first, so nothing written in it lands where the link pointed. False,
/// with one line in `why`, when it cannot be made (a file stands there).
bool MakeOwnFolder(const std::string& dir, std::string* why = nullptr);

/// Opens the file the player named at `path` for writing from its start (following links: the
/// player's own choice), made when missing. Never waits: a FIFO, a device or a folder there is
/// refused (null, with one line in `why`).
std::FILE* OpenRegularForWriting(const std::string& path, std::string* why = nullptr);

/// What stands at `path`, when it is not a regular file that may be written (looked at through
/// links): "a FIFO", "a folder", "a device", ... ; empty when nothing is there or a regular file is.
std::string NotARegularFile(const std::string& path);

}  // namespace eng
