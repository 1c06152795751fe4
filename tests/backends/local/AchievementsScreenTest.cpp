// The game services' achievements screen: the lines it lists, and a long line kept on its card.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "TestEngine.h"
#include "backends/local/AchievementsScreen.h"
#include "platform/core/Camera.h"
#include "platform/render/FontLibrary.h"
#include "platform/render/OffscreenTarget.h"
#include "platform/render/Text.h"

namespace {

// Drives the screen from a list the test owns: the source's callbacks hold a Shown by reference,
// so a test changes its ids, version or up flag and calls DrawOverlay to see what the rows do. One
// test reads the row texts back through an empty list, a new version and a close and reopen. The
// other draws a single row by itself and scans the pixels for ink beyond its rectangle. A Shown
// has to stay alive for as long as its screen may be drawn or pressed.
struct Shown {
  std::vector<std::string> ids;
  bool up = true;
  int version = 0;
};

eng::AchievementsScreen& AddScreen(TestEngine& t, Shown& shown, eng::Color ink = eng::Color::Hex(0x1b2a49)) {
  eng::AchievementsLook look;
  look.ink = ink;
  // Names come back in angle brackets, so id "a" must show as "<a>"; a bare "a" would mean the
  // texts' name function was skipped.
  look.texts = [] {
    return eng::GameServiceTexts{.title = "Erfolge", .empty = "Noch nichts", .name = [](const std::string& id) {
                                   return "<" + id + ">";
                                 }};
  };
  auto screen = std::make_unique<eng::AchievementsScreen>(
      look, eng::AchievementsScreen::Source{
                .lines =
                    [&shown](const eng::GameServiceTexts& texts) {
                      std::vector<std::string> lines;
                      for (const std::string& id : shown.ids) lines.push_back(texts.name(id));
                      return lines;
                    },
                .shown = [&shown] { return shown.up; },
                .close = [&shown] { shown.up = false; },
                .advance = {},
                .version = [&shown] { return shown.version; },
                .gone = {},
            });
  // Taken before the move, which leaves the pointer null; the reference is good while the engine
  // keeps the system.
  eng::AchievementsScreen& kept = *screen;
  t.engine->AddSystem(std::move(screen));
  return kept;
}

/// The texts of the rows that show, in order.
std::vector<std::string> ShownLines(const eng::AchievementsScreen& screen) {
  std::vector<std::string> lines;
  // A row's text object can exist while hidden, so only rows active in the hierarchy count as
  // shown.
  for (eng::Text* line : screen.lineTexts())
    if (line->gameObject()->activeInHierarchy()) lines.emplace_back(line->text());
  return lines;
}

TEST(AchievementsScreen, ListsTheLinesInThePlayersWordsFollowsTheListAndClosesOnAPress) {
  TestEngine t;
  t.Load([](eng::Scene&) {}, "screen");
  Shown shown;
  eng::AchievementsScreen& screen = AddScreen(t, shown);
  eng::OffscreenTarget target(64, 64);
  ASSERT_TRUE(target.ok());

  screen.DrawOverlay(target.context());
  EXPECT_EQ(ShownLines(screen), std::vector<std::string>{"Noch nichts"});

  shown.ids = {"a", "b"};
  screen.DrawOverlay(target.context());
  EXPECT_EQ(ShownLines(screen), std::vector<std::string>{"Noch nichts"}) << "filled once while up";
  // The ids stay as they are and only the version moves, from 0 to 1, so the refill comes from the
  // version.
  shown.version++;
  screen.DrawOverlay(target.context());
  EXPECT_EQ(ShownLines(screen), (std::vector<std::string>{"<a>", "<b>"})) << "a new list shows at once";

  // More than the card holds: the first ones show.
  for (int i = 0; i < 20; i++) shown.ids.push_back("x" + std::to_string(i));
  // The list now has 22 ids but the version is still 1, so the refill below can only come from
  // reopening.
  screen.OverlayPointerDown({1, 1});
  screen.OverlayPointerUp({1, 1});
  EXPECT_FALSE(shown.up);
  shown.up = true;  // opened again: filled again
  screen.DrawOverlay(target.context());
  const std::vector<std::string> lines = ShownLines(screen);
  ASSERT_EQ(lines.size(), eng::AchievementsScreen::kShownLines);
  EXPECT_EQ(lines[0], "<a>");
}

TEST(AchievementsScreen, ALongLineIsDrawnInsideItsRow) {
  TestEngine t;
  if (eng::FontLibrary::Of(t.engine->context()).Count() == 0) GTEST_SKIP() << "no font installed";
  t.Load([](eng::Scene&) {}, "screen");
  Shown shown;
  shown.ids = {"Reach the top of every world without a single fall"};
  eng::AchievementsScreen& screen = AddScreen(t, shown, {1, 1, 1, 1});
  eng::OffscreenTarget target(t.context().screen().width(), t.context().screen().height());
  ASSERT_TRUE(target.ok());
  screen.DrawOverlay(target.context());  // lays the card out

  eng::Text* line = screen.lineTexts()[0];
  // Wipes the card just drawn, leaving black; with white ink, each pixel that is not black then
  // belongs to the line.
  target.context().Clear({0, 0, 0, 1});
  line->Draw(target.context());
  std::vector<unsigned char> rgb;
  ASSERT_TRUE(target.ReadRGB(rgb));
  const eng::UiRect r = line->rect();
  // Turns screen units into target pixels: at a scale of 2, a row starting at 100 gives x0 = 199,
  // with one pixel of slack on each side for soft glyph edges.
  const float sx = static_cast<float>(target.pixelWidth()) / t.context().screen().width();
  const float x0 = r.x * sx - 1, x1 = (r.x + r.w) * sx + 1;
  int lit = 0, outside = 0, left = 1 << 20, right = -1;
  for (int y = 0; y < target.pixelHeight(); y++)
    for (int x = 0; x < target.pixelWidth(); x++) {
      // Three bytes a pixel, row after row: in a target 100 wide, x 5 of row 2 starts at byte 615.
      const unsigned char* p = &rgb[(static_cast<size_t>(y) * target.pixelWidth() + x) * 3];
      if (p[0] + p[1] + p[2] == 0) continue;
      lit++;
      left = std::min(left, x);
      right = std::max(right, x);
      if (x < x0 || x > x1) outside++;
    }
  // A line that drew nothing would also have no ink outside, so some ink is required first.
  EXPECT_GT(lit, 0);
  EXPECT_EQ(outside, 0) << "ink " << left << ".." << right << ", row " << x0 << ".." << x1;
}

}  // namespace
