// The stored settings opened on an arbitrary file: the bytes are written as prefs.sqlite3 in a fresh
// data folder and the store is opened on it, read, written and closed, through its public interface
// only. Whatever the file holds, the store must come up (restored, set aside or in memory) and keep
// what is written to it for the rest of the run.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/Log.h"
#include "platform/Store.h"

namespace {

// One folder for the whole run, in memory when the machine has /dev/shm; emptied before each input.
const std::filesystem::path& Folder() {
  static const std::filesystem::path folder = [] {
    std::filesystem::path base = std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path();
    std::string name = (base / "orv-store-fuzz-XXXXXX").string();
    if (!mkdtemp(name.data())) std::abort();
    // The store says what it did with each bad file: millions of lines nobody reads.
    eng::SetLogSink([](eng::LogLevel, std::string_view, std::string_view) {});
    return std::filesystem::path(name);
  }();
  return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::filesystem::path& dir = Folder();
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) std::filesystem::remove_all(entry.path(), ec);
  {
    std::ofstream out(dir / "prefs.sqlite3", std::ios::binary);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  eng::Store store;
  eng::StoreOptions options;
  options.commit = eng::CommitPolicy::Inline;  // no writer thread to start per input
  store.Open(dir.string(), options);
  // Whatever was read, the reads answer and the writes stick.
  (void)store.GetInt("BestScoreWorld1");
  (void)store.GetFloat("Volume", 0.2f);
  (void)store.GetString("ResetWorldName");
  store.SetInt("LifeShield", 1);
  store.SetString("LastScoreWorld1", "1234");
  store.EndFrame();
  store.Flush();
  if (store.GetInt("LifeShield") != 1 || store.GetString("LastScoreWorld1") != "1234") __builtin_trap();
  store.Close();
  return 0;
}
