// Writes one stored setting into a data folder before the game runs there (the command-line
// checks start the game on prepared settings). Usage: orv_prefs_set DIR KEY float|int|string VALUE
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/store/Store.h"

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: %s DIR KEY float|int|string VALUE\n", argv[0]);
    return 2;
  }
  const std::string type = argv[3], value = argv[4];
  eng::Store store;
  if (!store.Open(argv[1])) return 3;
  if (type == "float")
    store.SetFloat(argv[2], std::strtof(value.c_str(), nullptr));
  else if (type == "int")
    store.SetInt(argv[2], std::atoi(value.c_str()));
  else if (type == "string")
    store.SetString(argv[2], value);
  else
    return 2;
  store.EndFrame();
  store.Close();
  return 0;
}
