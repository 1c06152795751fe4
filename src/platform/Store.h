#pragma once
/// The stored settings: a persistent key-value store of 32-bit integers, 32-bit floats and strings.
///
/// Reads and writes go to an in-memory copy loaded once at open, so the game thread never waits on
/// the disk. Each frame's writes are handed to a writer thread at EndFrame() and committed there in
/// one transaction. A write replaces the key's value whatever its type; a read names a type and a
/// default and gets the default when the key is absent or holds another type.
#include <memory>
#include <string>
#include <string_view>

#include "FrameStore.h"

namespace eng {

class Store final : public FrameStore {
 public:
  Store();
  ~Store() override;
  Store(const Store&) = delete;
  Store& operator=(const Store&) = delete;

  /// Opens (or creates) "prefs.sqlite3" in `dataDir`. A damaged file is set aside (with its -wal and
  /// -shm files), the last good backup is restored or the store starts empty, and one log line says
  /// so. Returns false only when the folder itself is unusable; the store then works in memory.
  bool Open(const std::string& dataDir);
  /// An in-memory store with no file (tests, tools).
  void OpenInMemory();
  /// Waits for the writer, then closes the file.
  void Close();

  int GetInt(std::string_view key, int defaultValue = 0) const;
  float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
  std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;
  bool HasKey(std::string_view key) const;

  void SetInt(std::string_view key, int value);
  void SetFloat(std::string_view key, float value);
  void SetString(std::string_view key, std::string_view value);
  void DeleteKey(std::string_view key);

  /// Hands this frame's writes to the writer thread (called once per frame by the engine).
  void EndFrame() override;
  /// Blocks until every write handed over so far is committed (quit, focus loss, scene loads).
  void Flush() override;
  /// Flushes and takes a backup of the committed file on the writer thread (scene loads).
  void Backup() override;

  /// Path of the database file, empty for an in-memory store.
  const std::string& Path() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> _impl;
};

/// Reads a decimal number text; absent, empty or unparsable text gives 0.
double ParseNumber(std::string_view text);
/// Like ParseNumber, but tells whether the text parsed.
bool TryParseNumber(std::string_view text, double& out);
/// The general decimal form of a double: whole numbers as plain digits ("1234"), others shortest
/// round-trip ("0.1", "1234.5"); very large or small magnitudes use an exponent ("1E+15").
std::string FormatNumber(double value);

}  // namespace eng
