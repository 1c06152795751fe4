// The pictures the worlds name by path: each must exist under that exact name, be a picture the
// rasteriser reads, and draw as a finished picture. A missing or misnamed file never fails a
// load (it leaves an empty image), and the SVG rasteriser silently skips what it cannot draw, so
// neither fault would show anywhere else but on screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/Contract.h"
#include "platform/core/Resources.h"
#include "platform/render/Sprite.h"

namespace {

/// "TutorialWorld", "World1" ... "World8": every world scene that carries stage pictures.
std::vector<std::string> WorldScenes() {
  std::vector<std::string> out{std::string(scenes::TutorialWorld)};
  for (int n = 1; n <= scenes::WorldCount; n++) out.push_back(keys::World(n));
  return out;
}

// The game's assets folder, read once for every case.
eng::Resources& Assets() {
  static eng::Resources assets;
  return assets;
}

std::string FileText(std::string_view path) {
  auto file = Assets().Find(path, eng::Sprite::Extensions());
  if (!file) return {};
  std::ifstream in(*file, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

struct Look {
  bool opaque = true;
  size_t colours = 0;  // distinct colours, coarsely binned
  size_t painted = 0;  // pixels that are not fully transparent
};

Look LookAt(const eng::Bitmap& b) {
  Look look;
  std::set<uint32_t> colours;
  for (size_t i = 0; i + 3 < b.rgba.size(); i += 4) {
    const uint8_t* p = &b.rgba[i];
    if (p[3] != 255) look.opaque = false;
    if (p[3] != 0) look.painted++;
    colours.insert(uint32_t(p[0] >> 4) << 8 | uint32_t(p[1] >> 4) << 4 | uint32_t(p[2] >> 4));
  }
  look.colours = colours.size();
  return look;
}

/// What is wrong with the picture at `path`, empty when nothing is. `w` x `h` is its expected
/// natural size (0 x 0: any); a `full` picture covers its whole rectangle.
std::string Problems(std::string_view path, float w, float h, bool full) {
  std::ostringstream out;
  auto sprite = Assets().Load<eng::Sprite>(path);
  if (!sprite) return std::string(path) + " does not load\n";
  if (w > 0 && (sprite->width() != w || sprite->height() != h))
    out << path << " is " << sprite->width() << " x " << sprite->height() << ", not " << w << " x " << h << "\n";
  const std::string text = FileText(path);
  for (const char* unseen : {"<text", "<use", "clipPath", "<mask", "<image", "objectBoundingBox"})
    if (text.find(unseen) != std::string::npos) out << path << " uses " << unseen << ", which the rasteriser skips\n";
  const eng::Bitmap b = sprite->Rasterise(std::max(8, int(sprite->width() / 5)), std::max(8, int(sprite->height() / 5)));
  if (b.empty()) return out.str() + std::string(path) + " does not rasterise\n";
  const Look look = LookAt(b);
  if (full && !look.opaque) out << path << " has see-through pixels\n";
  if (look.painted < b.rgba.size() / 4 / 20) out << path << " is nearly empty\n";
  if (look.colours < (full ? 12u : 3u)) out << path << " has only " << look.colours << " colours: a flat sheet\n";
  return out.str();
}

TEST(Art, EveryWorldHasFiveFinishedStageBackgroundsUnderItsOwnName) {
  std::string problems;
  for (const std::string& world : WorldScenes())
    for (int stage = 1; stage <= 5; stage++) problems += Problems(paths::StageBackground(world, stage), 540, 960, true);
  EXPECT_EQ(problems, "");
}

TEST(Art, EveryWorldHasAFinishedPhoto) {
  std::string problems;
  for (const std::string& world : WorldScenes()) problems += Problems(paths::Photo(world), 480, 360, true);
  EXPECT_EQ(problems, "");
}

TEST(Art, TheAlbumsLockedPageIsAFinishedPictureThePhotosSize) {
  EXPECT_EQ(Problems(paths::SecretAchievements, 480, 360, true), "");
}

TEST(Art, TheStoryAndAlbumArtIsThere) {
  // The frame's hole is where a photo sits: 480 x 360 at (20, 20).
  const struct {
    const char* path;
    float w, h;
  } art[] = {
      {"Ui/PhotoFrame", 520, 450}, {"Ui/Album", 500, 660},      {"Ui/AlbumPage", 220, 600}, {"Ui/IconNewPage", 96, 96},
      {"Ui/Radio", 120, 120},      {"Ui/RadioPanel", 480, 300}, {"Ui/HistoryPage", 460, 600}, {"Ui/BestScoreCard", 460, 170},
      {"Ui/HintTilt", 240, 240},   {"Ui/HintBounce", 240, 240}, {"Ui/HintTap", 240, 240},    {"Ui/HintPickup", 240, 240},
      {"Ui/HintPortal", 240, 240},
  };
  std::string problems;
  for (const auto& a : art) problems += Problems(a.path, a.w, a.h, false);
  EXPECT_EQ(problems, "");
}

TEST(Art, NoTwoStagePicturesAreTheSame) {
  std::set<std::string> seen;
  for (const std::string& world : WorldScenes())
    for (int stage = 1; stage <= 5; stage++) {
      const std::string path = paths::StageBackground(world, stage);
      EXPECT_TRUE(seen.insert(FileText(path)).second) << path << " repeats another picture";
    }
}

}  // namespace
