// The stored settings opened on an arbitrary file: the bytes are written as prefs.sqlite3 in a fresh
// data folder, and as the changes an earlier session left (prefs.pending.sqlite3), and the store is
// opened on them with rules in the shape of the game's (numbers of a type, merges), read, written
// and closed, through its public interface only. Whatever the files hold, the store must come up
// (restored, set aside or in memory) and keep what is written to it for the rest of the run.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "platform/core/Log.h"
#include "platform/store/Store.h"
#include "platform/store/StoreRules.h"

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

eng::KeyRule Rules(std::string_view key) {
  using eng::KeyType;
  using eng::MergeRule;
  if (key.starts_with("BestScore")) return {KeyType::NumberText, MergeRule::Higher};
  if (key.ends_with("PortalJumps")) return {KeyType::Any, MergeRule::Reached};
  if (key.starts_with("Achievement")) return {KeyType::Int, MergeRule::Flag};
  if (key == "Crystal" || key == "LangId") return {KeyType::Int, MergeRule::Later};
  if (key == "Volume") return {KeyType::Float, MergeRule::Later};
  if (key == "PlayerSkin") return {KeyType::Any, MergeRule::Removable};
  return {KeyType::Any, MergeRule::Later};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::filesystem::path& dir = Folder();
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) std::filesystem::remove_all(entry.path(), ec);
  for (const char* name : {"prefs.sqlite3", "prefs.pending.sqlite3"}) {
    std::ofstream out(dir / name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  eng::Store store;
  eng::StoreOptions options;
  options.commit = eng::CommitPolicy::Inline;  // no writer thread to start per input
  options.rules = &Rules;
  store.Open(dir.string(), options);
  // Whatever was read, the reads answer and the writes stick.
  (void)store.GetInt("BestScoreWorld1");
  (void)store.GetFloat("Volume", 0.2f);
  (void)store.GetString("ResetWorldName");
  (void)store.GetString("BestScoreWorld1");
  (void)store.GetInt("Crystal");
  store.SetInt("LifeShield", 1);
  store.SetString("LastScoreWorld1", "1234");
  store.EndFrame();
  store.Flush();
  if (store.GetInt("LifeShield") != 1 || store.GetString("LastScoreWorld1") != "1234") __builtin_trap();
  store.Close();
  return 0;
}
