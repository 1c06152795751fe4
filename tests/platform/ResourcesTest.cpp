/*
 * Checks how eng::Resources finds files under its root by names without extension, which paths it
 * refuses and which font files it gives for labels. The fixture builds a small tree in the
 * temporary directory and points the shared root at it for the length of one test. The path check
 * runs without that tree, and the font test also changes an environment variable, which it puts
 * back at its end.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/Log.h"
#include "platform/Resources.h"

namespace {

class ResourcesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The test's name is part of the folder's name, so two tests of this fixture don't share a
    // tree.
    root = std::filesystem::temp_directory_path() /
           ("orv-res-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(root / "Photos");
    std::ofstream(root / "Localization.csv") << "id,English\nID_A,a\n";
    std::ofstream(root / "Photos" / "World3.png") << "png";
    // Read before SetRoot replaces it, since TearDown needs the old root to put back.
    previous = eng::Resources::Root();
    eng::Resources::SetRoot(root);
  }
  void TearDown() override {
    eng::Resources::SetRoot(previous);
    std::filesystem::remove_all(root);
  }
  std::filesystem::path root, previous;
};

TEST(ResourcePaths, UnsafePathsAreRefused) {
  // The last path is given its length, 10, because a string built from the bare literal would end
  // at the NUL and lose the "x".
  struct Case {
    std::string path;
    bool safe;
  } cases[] = {
      {"Photos/World3", true},          {"Players/PlayerAngelSkin", true}, {"", false},
      {"/etc/passwd", false},           {"../secret", false},              {"Photos/../../x", false},
      {"Photos\\World3", false},        {std::string("Photos/W\0x", 10), false},
  };
  for (auto& c : cases) EXPECT_EQ(eng::Resources::IsSafePath(c.path), c.safe) << c.path;
}

TEST_F(ResourcesTest, TextsAreFoundWithoutExtensionAndCached) {
  const std::string* text = eng::Resources::LoadText("Localization");
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(*text, "id,English\nID_A,a\n");
  std::filesystem::remove(root / "Localization.csv");
  // The file is gone by now, so getting the same pointer again shows that the text came from
  // memory.
  EXPECT_EQ(eng::Resources::LoadText("Localization"), text) << "cached";
  EXPECT_EQ(eng::Resources::LoadText("Missing"), nullptr);
  static constexpr const char* kImages[] = {".svg", ".png"};
  // Only the .png exists, so the search has to go past .svg to find it.
  EXPECT_EQ(eng::Resources::Find("Photos/World3", kImages), root / "Photos" / "World3.png");
  EXPECT_FALSE(eng::Resources::Find("Photos/World4", kImages));
}

TEST_F(ResourcesTest, ARefusedPathLogsOneLineAndLoadsNothing) {
  // The file really exists outside the root, so a null result can't be put down to a missing file.
  std::ofstream(root / ".." / "outside.csv") << "x";
  eng::LogCapture log;
  EXPECT_EQ(eng::Resources::LoadText("../outside"), nullptr);
  EXPECT_EQ(log.Count("refused"), 1);
  std::filesystem::remove(root / ".." / "outside.csv");
}

TEST_F(ResourcesTest, LabelFontsComeFromTheOverrideOrElseTheSystem) {
  const std::filesystem::path a = root / "a.ttf", b = root / "b.ttf", missing = root / "missing.ttf";
  std::ofstream(a) << "font";
  std::ofstream(b) << "font";
  const char* env = std::getenv("ORVANTA_FONTS");
  // Copied into a string because the setenv calls below may invalidate the pointer from getenv.
  const std::optional<std::string> saved = env ? std::optional<std::string>(env) : std::nullopt;

  // Built from what this machine has installed, so the last two cases hold even where one or both
  // families are absent.
  std::vector<std::filesystem::path> system;
  for (const char* family : {"DejaVu Sans", "Droid Sans Fallback"})
    if (auto file = eng::Resources::FindFont(family)) system.push_back(*file);
  EXPECT_FALSE(eng::Resources::FindFont("No Such Sans"));

  struct Case {
    const char* what;
    std::optional<std::string> env;
    std::vector<std::filesystem::path> fonts;
  };
  const Case cases[] = {
      {"the files that exist, in the order given", a.string() + ":" + missing.string() + ":" + b.string(), {a, b}},
      {"empty items are skipped", ":" + b.string() + "::" + a.string() + ":", {b, a}},
      {"none exists: no font at all", missing.string(), {}},
      {"an empty value: the system's", std::string(), system},
      {"unset: the system's", std::nullopt, system},
  };
  for (const Case& c : cases) {
    if (c.env) setenv("ORVANTA_FONTS", c.env->c_str(), 1);
    else unsetenv("ORVANTA_FONTS");
    EXPECT_EQ(eng::Resources::LabelFonts(), c.fonts) << c.what;
  }
  if (saved) setenv("ORVANTA_FONTS", saved->c_str(), 1);
  else unsetenv("ORVANTA_FONTS");
}

}  // namespace
