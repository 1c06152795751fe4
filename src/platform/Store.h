#pragma once
/// The stored settings: a persistent key-value store of 32-bit integers, 32-bit floats and strings.
///
/// Reads and writes go to an in-memory copy loaded once at open. How the writes reach the file is
/// the commit policy:
/// - a writer thread (the desktop): each frame's writes are handed over at EndFrame() and committed
///   there in one transaction, so the game thread never waits on the disk and a kill at any moment
///   loses at most the last frame's writes;
/// - inline (where there are no threads, the web): the writes of the frames since the last commit
///   are committed together on the game thread at an EndFrame() at most every couple of seconds,
///   and at once on Flush() (focus loss, quit, scene loads).
/// A write replaces the key's value whatever its type; a read names a type and a default and gets
/// the default when the key is absent or holds another type.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "FrameStore.h"

namespace eng {

enum class CommitPolicy { WriterThread, Inline };

struct StoreOptions {
#if defined(__EMSCRIPTEN__)
  CommitPolicy commit = CommitPolicy::Inline;
#else
  CommitPolicy commit = CommitPolicy::WriterThread;
#endif
  /// Inline policy: the least time between two commits made by EndFrame, seconds.
  double inlineInterval = 2.0;
  /// Inline policy: steady seconds; empty means the system's steady clock (tests pass their own).
  std::function<double()> clock;
};

class Store final : public FrameStore {
 public:
  Store();
  ~Store() override;
  Store(const Store&) = delete;
  Store& operator=(const Store&) = delete;

  /// Opens (or creates) "prefs.sqlite3" in `dataDir`. A damaged file is set aside (with its -wal and
  /// -shm files), the last good backup is restored or the store starts empty, and one log line says
  /// so. Returns false only when the folder itself is unusable; the store then works in memory.
  bool Open(const std::string& dataDir, StoreOptions options = {});
  /// An in-memory store with no file (tests, tools).
  void OpenInMemory();
  /// Commits what is left (waiting for the writer), then closes the file.
  void Close();

  int GetInt(std::string_view key, int defaultValue = 0) const;
  float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
  std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;
  bool HasKey(std::string_view key) const;

  void SetInt(std::string_view key, int value);
  void SetFloat(std::string_view key, float value);
  void SetString(std::string_view key, std::string_view value);
  void DeleteKey(std::string_view key);

  /// Hands this frame's writes to the writer thread, or commits inline when the interval is up
  /// (called once per frame by the engine).
  void EndFrame() override;
  /// Returns once every write so far is committed (quit, focus loss, scene loads).
  void Flush() override;
  /// Flushes and takes a backup of the committed file (on the writer thread when there is one).
  void Backup() override;

  /// Path of the database file, empty for an in-memory store.
  const std::string& Path() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> _impl;
};


}  // namespace eng
