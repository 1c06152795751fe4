// Writes settings frame after frame until it is killed; the store test SIGKILLs it at random moments.
// Usage: orv_store_writer <data folder>
// After each frame is committed it prints the frame number on its own line, so every number printed
// is a frame the file must still hold after the kill.
#include <chrono>
#include <cstdio>
#include <string>

#include "platform/core/Number.h"
#include "platform/store/Store.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <data folder>\n", argv[0]);
    return 2;
  }
  eng::Store store;
  if (!store.Open(argv[1])) return 3;

  // Stops by itself in case nobody is left to kill it.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  int frame = store.GetInt("Counter", 0);
  while (std::chrono::steady_clock::now() < deadline) {
    ++frame;
    store.SetInt("Counter", frame);
    store.SetString("Text", eng::FormatNumber(frame));
    store.SetFloat("Half", static_cast<float>(frame) * 0.5f);
    // Churn on a few other keys so pages split and the WAL grows and checkpoints.
    const std::string key = "Slot" + std::to_string(frame % 13);
    if (frame % 3 == 0) store.DeleteKey(key);
    else store.SetString(key, std::string(static_cast<size_t>(40 + frame % 200), 'x'));
    store.EndFrame();
    if (frame % 25 == 0) store.Backup();
    else store.Flush();
    std::printf("%d\n", frame);
    std::fflush(stdout);
  }
  return 0;
}
