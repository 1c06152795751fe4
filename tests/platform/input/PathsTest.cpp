// The XDG base folders the game's data and cache folders are found from.
#include <gtest/gtest.h>

#include <string>

#include "platform/input/Paths.h"

// Runs XdgBase over a table of variable value, home folder and wanted result. An absolute value is
// taken as it stands; otherwise the suffix is joined to an absolute home, and with neither the
// answer is empty.
TEST(Paths, AnEmptyOrRelativeXdgFolderIsIgnored) {
  struct Case {
    const char* value;
    const char* home;
    std::string want;
  } cases[] = {
      {"/data/share", "/home/p", "/data/share"},
      {nullptr, "/home/p", "/home/p/.local/share"},
      {"", "/home/p", "/home/p/.local/share"},
      {"relative/share", "/home/p", "/home/p/.local/share"},
      {".", "/home/p", "/home/p/.local/share"},
      {"", "", ""},
      {"", "relative-home", ""},
      {nullptr, nullptr, ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(eng::XdgBase(c.value, c.home, ".local/share"), c.want)
        << (c.value ? c.value : "(unset)") << " / " << (c.home ? c.home : "(unset)");
}
