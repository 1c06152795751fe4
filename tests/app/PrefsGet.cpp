// Prints one stored string setting of a data folder, after the game has run there (the
// command-line checks read what the game saved). Usage: orv_prefs_get DIR KEY
// Prints nothing and exits 1 when the key is absent.
#include <cstdio>
#include <string>

#include "platform/store/Store.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s DIR KEY\n", argv[0]);
    return 2;
  }
  eng::Store store;
  if (!store.Open(argv[1])) return 3;
  if (!store.HasKey(argv[2])) return 1;
  std::printf("%s\n", store.GetString(argv[2]).c_str());
  store.Close();
  return 0;
}
