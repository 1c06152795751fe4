/*
 * Builds small asset trees in the temporary folder and checks how names become files and texts.
 * The fixture gives each of its tests a fresh root and a Resources set to it, and the tests then
 * add files, links or nested trees of their own. Most cases run from tables of input and expected
 * result, and the captured log tells a refused path from one that is merely absent. The font test
 * also changes an environment variable of the whole process, so it has to put the old value back.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Context.h"
#include "platform/core/Log.h"
#include "platform/core/Resources.h"

namespace {

// GoogleTest makes a new fixture object for each test, so no cached text passes from one test to
// the next through resources.
class ResourcesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The test's name is part of the folder's name, so tests of this fixture running in parallel
    // processes do not delete each other's files.
    root = std::filesystem::temp_directory_path() /
           ("orv-res-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(root / "Photos");
    std::ofstream(root / "Localization.csv") << "id,English\nID_A,a\n";
    std::ofstream(root / "Photos" / "World3.png") << "png";
    resources.SetRoot(root);
  }
  // remove_all deletes links themselves and not what they point at, so files outside root must be
  // removed by the test that made them.
  void TearDown() override { std::filesystem::remove_all(root); }
  std::filesystem::path root;
  eng::Resources resources;
};

// The explicit length 10 in the last row keeps the null character and the x after it. Without it
// the string would end at "Photos/W", an ordinary path.
TEST(ResourcePaths, UnsafePathsAreRefused) {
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
  const std::string* text = resources.LoadText("Localization");
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(*text, "id,English\nID_A,a\n");
  // With the file gone, only a kept copy can answer, and the equal pointer shows it is the same
  // string object, not a new one.
  std::filesystem::remove(root / "Localization.csv");
  EXPECT_EQ(resources.LoadText("Localization"), text) << "cached";
  EXPECT_EQ(resources.LoadText("Missing"), nullptr);
  static constexpr const char* kImages[] = {".svg", ".png"};
  // There is no World3.svg, so the search has to go on to the second extension.
  EXPECT_EQ(resources.Find("Photos/World3", kImages), root / "Photos" / "World3.png");
  EXPECT_FALSE(resources.Find("Photos/World4", kImages));
}

TEST_F(ResourcesTest, ARefusedPathLogsOneLineAndLoadsNothing) {
  // The file really exists one folder above root, so the null result cannot come from a missing
  // file.
  std::ofstream(root / ".." / "outside.csv") << "x";
  eng::LogCapture log;
  EXPECT_EQ(resources.LoadText("../outside"), nullptr);
  EXPECT_EQ(log.Count("refused"), 1);
  std::filesystem::remove(root / ".." / "outside.csv");
}

// A link under assets/ may point anywhere on the disk: what it leads to must still lie under the
// assets folder, whether the link names a file or a folder, relatively or absolutely, and whether the
// assets folder itself is reached through a link (as the build tree's is).
TEST_F(ResourcesTest, LinksLeadingOutsideTheAssetsFolderLoadAsNothing) {
  namespace fs = std::filesystem;
  // This sibling's path begins with the whole text of root's path, so comparing the two as plain
  // strings would wrongly place it inside.
  const fs::path outside = root.string() + "-outside";
  fs::create_directories(outside);
  std::ofstream(outside / "Secret.csv") << "secret";
  // A relative target is resolved from the folder holding the link, here root, so ".." is root's
  // parent.
  fs::create_directory_symlink(fs::path("..") / outside.filename(), root / "DirRelative");
  fs::create_directory_symlink(outside, root / "DirAbsolute");
  fs::create_symlink(fs::path("..") / outside.filename() / "Secret.csv", root / "FileRelative.csv");
  fs::create_symlink(outside / "Secret.csv", root / "FileAbsolute.csv");
  fs::create_symlink("Localization.csv", root / "Alias.csv");
  fs::create_symlink(root / "Localization.csv", root / "AliasAbsolute.csv");
  fs::create_directory_symlink("Photos", root / "PhotosAlias");
  std::ofstream(root / "Photos" / "Notes.txt") << "notes";
  fs::create_directory_symlink(outside, root / "Photos" / "Deeper");  // a link one folder down
  fs::create_symlink(outside / "Secret.csv", root / "Photos" / "Secret.csv");
  // The target does not exist, so this counts as a missing file and the table expects no refusal
  // line.
  fs::create_symlink("Nowhere.csv", root / "Dangling.csv");
  const fs::path rootLink = root.string() + "-link";
  fs::create_directory_symlink(root, rootLink);

  struct Case {
    const char* path;
    const char* text;  // null: loads as nothing
    int refusals;      // log lines saying so
  };
  const Case cases[] = {
      {"DirRelative/Secret", nullptr, 1},  {"DirAbsolute/Secret", nullptr, 1},
      {"FileRelative", nullptr, 1},        {"FileAbsolute", nullptr, 1},
      {"Alias", "id,English\nID_A,a\n", 0}, {"AliasAbsolute", "id,English\nID_A,a\n", 0},
      {"PhotosAlias/Notes", "notes", 0},   {"Dangling", nullptr, 0},
      {"Photos/Deeper/Secret", nullptr, 1}, {"Photos/Secret", nullptr, 1},
      {"PhotosAlias/Deeper/Secret", nullptr, 1},
  };
  for (const fs::path& given : {root, rootLink}) {
    // The same Resources serves both rounds, and the refusals are expected again in the second, so
    // answers kept for the former root must not be reused.
    resources.SetRoot(given);
    for (const Case& c : cases) {
      eng::LogCapture log;
      const std::string* text = resources.LoadText(c.path);
      EXPECT_EQ(text ? std::optional<std::string>(*text) : std::nullopt,
                c.text ? std::optional<std::string>(c.text) : std::nullopt)
          << c.path << " under " << given;
      // This second load falls within the same capture, so a refusal count of 1 below also shows
      // that a null answer is remembered and not logged twice.
      EXPECT_EQ(resources.LoadText(c.path), text) << "cached: " << c.path;
      EXPECT_EQ(log.Count("outside the assets folder"), c.refusals) << c.path << " under " << given;
    }
  }
  fs::remove(rootLink);
  fs::remove_all(outside);
}

// The assets folder is found from the executable's own folder: an installed prefix first, then the
// build tree the executable was built in, and never an assets/ that merely lies above it.
TEST_F(ResourcesTest, TheAssetsFolderIsFoundFromTheExecutablesFolder) {
  namespace fs = std::filesystem;
  const fs::path t = root / "trees";
  for (const char* dir : {"prefix/bin", "prefix/share/orvanta/assets", "build/src/app", "build/tests/platform",
                          "build/assets", "build/stage/bin", "build/stage/share/orvanta/assets", "bare/sub/bin",
                          "bare/assets", "empty/src/app", "empty/stage/bin", "empty/stage/share/orvanta"})
    fs::create_directories(t / dir);
  // CMakeCache.txt is what marks a build tree here: "bare" has an assets folder but lacks this
  // file, so nothing is found from bare/sub/bin.
  std::ofstream(t / "build" / "CMakeCache.txt") << "";
  std::ofstream(t / "empty" / "CMakeCache.txt") << "";
  // A plain file with the right name, so checking only that the path exists would not be enough.
  std::ofstream(t / "empty" / "assets") << "not a folder";

  struct Case {
    const char* executableDir;
    const char* assets;  // "" for none
  };
  const Case cases[] = {
      {"prefix/bin", "prefix/share/orvanta/assets"},
      {"build/src/app", "build/assets"},
      {"build/tests/platform", "build/assets"},
      {"build", "build/assets"},
      {"build/stage/bin", "build/stage/share/orvanta/assets"},  // installed into the build tree
      {"bare/sub/bin", ""},                                     // no build tree above it
      {"empty/src/app", ""},                                    // a build tree without assets
      {"empty/stage/bin", ""},                                  // share/orvanta without assets
  };
  for (const Case& c : cases) {
    const fs::path found = eng::Resources::LocateRoot(t / c.executableDir);
    if (*c.assets == 0) {
      EXPECT_EQ(found, fs::path()) << c.executableDir;
    } else {
      std::error_code ec;
      // equivalent compares the folders themselves, so another spelling of the same path passes.
      // With ec, a path that does not exist fails the check instead of throwing.
      EXPECT_TRUE(fs::equivalent(found, t / c.assets, ec)) << c.executableDir << " found " << found;
    }
  }
}

TEST_F(ResourcesTest, LabelFontsComeFromTheOverrideOrElseTheSystem) {
  const std::filesystem::path a = root / "a.ttf", b = root / "b.ttf", missing = root / "missing.ttf";
  std::ofstream(a) << "font";
  std::ofstream(b) << "font";
  const char* env = std::getenv("ORVANTA_FONTS");
  // The value is copied because the setenv calls below may invalidate the pointer getenv returned.
  const std::optional<std::string> saved = env ? std::optional<std::string>(env) : std::nullopt;

  // The expected system list is built by lookup, in this order, so the test holds whether or not
  // the machine has these fonts.
  std::vector<std::filesystem::path> system;
  for (const char* family : {"DejaVu Sans", "Droid Sans Fallback"})
    if (auto file = resources.FindFont(family)) system.push_back(*file);
  EXPECT_FALSE(resources.FindFont("No Such Sans"));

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
    // The final 1 lets setenv overwrite the value left by the case before.
    if (c.env) setenv("ORVANTA_FONTS", c.env->c_str(), 1);
    else unsetenv("ORVANTA_FONTS");
    EXPECT_EQ(eng::Resources::LabelFonts(), c.fonts) << c.what;
  }
  if (saved) setenv("ORVANTA_FONTS", saved->c_str(), 1);
  else unsetenv("ORVANTA_FONTS");
}

// Each engine reads its own assets folder and keeps its own loads.
TEST_F(ResourcesTest, EachEngineHasItsOwnFolderAndCache) {
  eng::Context first, second;
  first.resources().SetRoot(root);
  second.resources().SetRoot(root / "Photos");
  const std::string* text = first.resources().LoadText("Localization");
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(second.resources().LoadText("Localization"), nullptr) << "not in the other's folder";
  // The same name resolves against each root: here to Photos/World3.png, while the first would
  // need World3.png directly in root.
  EXPECT_TRUE(second.resources().Find("World3", std::array<const char*, 1>{".png"}));
  EXPECT_FALSE(first.resources().Find("World3", std::array<const char*, 1>{".png"}));
  // The second's failed load of the same name must not have disturbed this entry.
  EXPECT_EQ(first.resources().LoadText("Localization"), text) << "the first keeps its own";
}

}  // namespace
