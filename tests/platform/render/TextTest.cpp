// Labels: colour markup, font fallback per glyph, line breaking, and drawing through the glyph
// atlas on a software renderer (glyphs rasterised once, ink inside the box, colours multiplied).
#include <gtest/gtest.h>


#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "TestEngine.h"
#include "platform/core/Context.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/render/FontLibrary.h"
#include "platform/render/GlyphAtlas.h"
#include "platform/render/OffscreenTarget.h"
#include "platform/render/Text.h"
#include "platform/render/TextLayout.h"
#include "platform/render/Utf8.h"

namespace {

using eng::Color;
using eng::TextAnchor;
using eng::TextRun;

const Color kWhite{1, 1, 1, 1};
const Color kRed{1, 0, 0, 1};
const Color kGreen{0, 1, 0, 1};

std::string Describe(const std::vector<TextRun>& runs) {
  std::string out;
  for (const auto& r : runs)
    out += "[" + r.text + "|" + std::to_string(r.color.r) + "," + std::to_string(r.color.g) + "," +
           std::to_string(r.color.b) + "," + std::to_string(r.color.a) + "|font " + std::to_string(r.font) + "]";
  return out;
}

// The fonts the cases without an engine of their own measure with.
eng::Context& Fonts() {
  static eng::Context context;
  return context;
}

bool HaveDebianFonts() {
  const auto& paths = eng::FontLibrary::Of(Fonts()).Paths();
  return paths.size() >= 2 && paths[0].find("DejaVuSans.ttf") != std::string::npos &&
         paths[1].find("DroidSansFallbackFull.ttf") != std::string::npos;
}

TEST(ColorMarkup, SplitsTextIntoColouredRuns) {
  struct Case {
    const char* text;
    std::vector<TextRun> runs;
  };
  const std::vector<Case> cases = {
      {"", {}},
      {"Score 12", {{"Score 12", kWhite}}},
      {"a<color=#FF0000>b</color>c", {{"a", kWhite}, {"b", kRed}, {"c", kWhite}}},
      {"<color=#ff0000>a<color=#00FF00>b</color>c</color>d",
       {{"a", kRed}, {"b", kGreen}, {"c", kRed}, {"d", kWhite}}},
      {"<color=#FF000080>half</color>", {{"half", Color(1, 0, 0, 128 / 255.0f)}}},
      // Tags without a partner, unknown tags and malformed colours stay as they were written.
      {"<color=#FF0000>open", {{"<color=#FF0000>open", kWhite}}},
      {"a</color>b", {{"a</color>b", kWhite}}},
      {"<color=#GG0000>x</color>", {{"<color=#GG0000>x</color>", kWhite}}},
      {"<color=#FF00>x</color>", {{"<color=#FF00>x</color>", kWhite}}},
      {"<color=red>x</color>", {{"<color=red>x</color>", kWhite}}},
      {"<b>x</b>", {{"<b>x</b>", kWhite}}},
      {"<color=#FF0000>a</color></color>", {{"a", kRed}, {"</color>", kWhite}}},
      {"<color=#FF0000><color=#00FF00>a</color>", {{"<color=#FF0000>", kWhite}, {"a", kGreen}}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Describe(eng::ParseColorMarkup(c.text, kWhite)), Describe(c.runs)) << c.text;
}

TEST(FontFallback, EachGlyphGoesToTheFirstFontThatHasIt) {
  if (!HaveDebianFonts()) GTEST_SKIP() << "DejaVu Sans and Droid Sans Fallback are not installed";
  struct Case {
    std::vector<TextRun> in;
    std::vector<TextRun> out;
  };
  const std::vector<Case> cases = {
      {{{"Score 12 Счёт 分数", kWhite}}, {{"Score 12 Счёт ", kWhite, 0}, {"分数", kWhite, 1}}},
      {{{"A分", kRed}, {"B", kWhite}}, {{"A", kRed, 0}, {"分", kRed, 1}, {"B", kWhite, 0}}},
      // A line break has no glyph anywhere, but must not cut a CJK run in two.
      {{{"分\n数", kWhite}}, {{"分\n数", kWhite, 1}}},
  };
  for (const auto& c : cases) EXPECT_EQ(Describe(eng::SplitByFont(eng::FontLibrary::Of(Fonts()), c.in)), Describe(c.out)) << c.in[0].text;
}

TEST(FontFallback, TheDisplayFontDrawsWhatItHasAndOnlyForLabelsThatAskForIt) {
  if (!HaveDebianFonts()) GTEST_SKIP() << "DejaVu Sans and Droid Sans Fallback are not installed";
  const int display = eng::FontLibrary::Of(Fonts()).DisplayFont();
  if (display < 0) GTEST_SKIP() << "no display font installed";
  EXPECT_EQ(display, eng::FontLibrary::Of(Fonts()).Count() - 1) << "last in the chain";
  for (char32_t cp : {U'7', U'S', U':'}) {
    EXPECT_EQ(eng::FontLibrary::Of(Fonts()).DisplayFontFor(cp), display) << static_cast<int>(cp);
    EXPECT_EQ(eng::FontLibrary::Of(Fonts()).FontFor(cp), 0) << "other labels keep DejaVu Sans";
  }
  EXPECT_EQ(eng::FontLibrary::Of(Fonts()).DisplayFontFor(U'分'), 1) << "CJK falls back to Droid Sans Fallback";

  eng::TextLayout layout;
  std::vector<eng::FontFace*> faces;
  eng::FontLibrary::Of(Fonts()).FacesAt(32, faces);
  layout.Build(eng::FontLibrary::Of(Fonts()), "92 スコア", false, kWhite, faces, 0, /*display=*/true);
  std::vector<int> fonts;
  for (const auto& g : layout.glyphs()) fonts.push_back(g.font);
  EXPECT_EQ(fonts.front(), display);
  EXPECT_EQ(fonts.back(), 1);
}

class LineBreaking : public ::testing::Test {
 protected:
  void SetUp() override {
    if (eng::FontLibrary::Of(Fonts()).Count() == 0) GTEST_SKIP() << "no font installed";
  }
};

TEST_F(LineBreaking, EnglishWrapsGreedilyAtSpaces) {
  const std::string sentence = "The quick brown fox jumps over the lazy dog and keeps on running far away";
  const float width = 180;
  auto lines = eng::Text::LayoutLines(Fonts(), sentence, 20, width);
  ASSERT_GT(lines.size(), 2u);
  std::string joined;
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    EXPECT_LE(eng::Text::LineWidth(Fonts(), line, 20), width) << line;
    EXPECT_NE(line.front(), ' ');
    EXPECT_NE(line.back(), ' ');
    if (i + 1 < lines.size()) {
      // The next word would not have fitted.
      std::string next = lines[i + 1].substr(0, lines[i + 1].find(' '));
      EXPECT_GT(eng::Text::LineWidth(Fonts(), line + " " + next, 20), width) << line << " + " << next;
    }
    joined += (i ? " " : "") + line;
  }
  EXPECT_EQ(joined, sentence);
}

TEST_F(LineBreaking, WordsWiderThanTheBoxAndCjkBreakBetweenCharacters) {
  const std::vector<std::string> texts = {"Supercalifragilisticexpialidocious", "分数分数分数分数分数分数"};
  for (const std::string& text : texts) {
    const float width = 100;
    auto lines = eng::Text::LayoutLines(Fonts(), text, 24, width);
    EXPECT_GT(lines.size(), 1u) << text;
    std::string joined;
    for (const auto& line : lines) {
      EXPECT_LE(eng::Text::LineWidth(Fonts(), line, 24), width) << line;
      joined += line;
    }
    EXPECT_EQ(joined, text);
  }
}

TEST_F(LineBreaking, ExplicitBreaksMarkupAndNoWrap) {
  struct Case {
    const char* text;
    bool wrap;
    std::vector<std::string> lines;
  };
  const std::vector<Case> cases = {
      {"a\nb", true, {"a", "b"}},
      {"a\n\nb", true, {"a", "", "b"}},
      {"a\n", true, {"a", ""}},
      {"<color=#FF0000>red</color> text", true, {"red text"}},
      {"one two three four five six seven eight nine ten", false, {"one two three four five six seven eight nine ten"}},
  };
  for (const auto& c : cases) EXPECT_EQ(eng::Text::LayoutLines(Fonts(), c.text, 20, 300, c.wrap), c.lines) << c.text;
  if (HaveDebianFonts()) {
    // Closing CJK punctuation stays with the character before it.
    const float threeWide = eng::Text::LineWidth(Fonts(), "分分分", 20);
    EXPECT_EQ(eng::Text::LayoutLines(Fonts(), "分分分。", 20, threeWide), (std::vector<std::string>{"分分", "分。"}));
  }
}

// Japanese breaks where a word of sense starts (the script turning to kanji or katakana), and no
// CJK line ends one character short of the text's end: a kana alone on the last line reads as a slip.
TEST_F(LineBreaking, JapaneseBreaksBeforeAWordOfSense) {
  if (!HaveDebianFonts()) GTEST_SKIP() << "Droid Sans Fallback is not installed";
  struct Case {
    const char* text;
    const char* fits;  // the box is as wide as this
    std::vector<std::string> lines;
  } cases[] = {
      {"クリスタルが足りない", "クリスタルが足りな", {"クリスタルが", "足りない"}},
      {"クリスタルを集めよう", "クリスタルを集めよ", {"クリスタルを", "集めよう"}},
      // A word start that would leave the line less than half full is passed over.
      {"あ漢いうえおかきくけこさし", "あ漢いうえおかきくけ", {"あ漢いうえおかきくけ", "こさし"}},
      // One character alone on the last line (its closing punctuation aside) takes one more down.
      {"ハチのようにうなっていた。", "ハチのようにうなってい", {"ハチのようにうなって", "いた。"}},
      {"分分分分", "分分分", {"分分", "分分"}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(eng::Text::LayoutLines(Fonts(), c.text, 20, eng::Text::LineWidth(Fonts(), c.fits, 20)), c.lines) << c.text;
}

TEST(FontFaces, SizesRoundToFewFacesNeverFarOff) {
  for (int pixels = 1; pixels <= 400; ++pixels) {
    const int face = eng::FontLibrary::FaceSize(pixels);
    if (pixels < 24) {
      EXPECT_EQ(face, pixels) << "small sizes are opened as they are";
    }
    EXPECT_LE(std::abs(face - pixels) * 24, pixels) << pixels << " px drawn from a " << face << " px face";
    EXPECT_LE(eng::FontLibrary::FaceSize(pixels - 1), face) << "rounding keeps the order of sizes";
  }
}

TEST_F(LineBreaking, ManySizesKeepFewFacesOpenAndShareThem) {
  const float measured = eng::Text::LineWidth(Fonts(), "Score 12 Счёт", 30);
  int opened = eng::FontLibrary::Of(Fonts()).FacesOpened();
  for (int size = 48; size <= 55; ++size) eng::Text::LineWidth(Fonts(), "Score 12", size);
  // 48 and 49 share a face, so do 50 to 53, and 54 and 55.
  EXPECT_LE(eng::FontLibrary::Of(Fonts()).FacesOpened() - opened, 3 * eng::FontLibrary::Of(Fonts()).Count());

  for (int size = 10; size <= 100; ++size) eng::Text::LineWidth(Fonts(), "Score 12 Счёт", size);
  EXPECT_LE(eng::FontLibrary::Of(Fonts()).OpenFaces(), eng::FontLibrary::kMaxFacesPerFont * eng::FontLibrary::Of(Fonts()).Count());
  // A size whose face was closed meanwhile opens it again and measures the same.
  opened = eng::FontLibrary::Of(Fonts()).FacesOpened();
  EXPECT_EQ(eng::Text::LineWidth(Fonts(), "Score 12 Счёт", 30), measured);
  EXPECT_GT(eng::FontLibrary::Of(Fonts()).FacesOpened(), opened);
}

// A label drawn on an offscreen target over black.
class TextDrawing : public ::testing::Test {
 protected:
  static constexpr int kSize = 200;

  void SetUp() override {
    if (eng::FontLibrary::Of(Fonts()).Count() == 0) GTEST_SKIP() << "no font installed";
    label = scene.CreateObject("label")->AddComponent<eng::Text>();
    label->size = {120, 60};
    label->transform()->SetPosition({100, 100, 0});
    UseScale(1);
  }
  void TearDown() override { ReleaseCanvas(); }

  void ReleaseCanvas() { target.reset(); }
  // A canvas of kSize logical pixels, `scale` device pixels each.
  void UseScale(int factor) {
    ReleaseCanvas();
    target = std::make_unique<eng::OffscreenTarget>(kSize, kSize, factor);
    ASSERT_TRUE(target->ok());
    scale = factor;
  }
  void Draw() {
    target->context().Clear({0, 0, 0, 1});
    label->Draw(target->context());
    ASSERT_TRUE(target->ReadRGB(rgb));
  }
  struct Rgb {
    int r, g, b;
  };
  Rgb Pixel(int x, int y) const {
    const unsigned char* p = &rgb[(static_cast<size_t>(y) * target->pixelWidth() + x) * 3];
    return {p[0], p[1], p[2]};
  }
  struct Ink {
    int count = 0, outside = 0;
    int left = 1 << 20, top = 1 << 20, right = -1, bottom = -1;  // device pixels, y down
    int maxR = 0, maxG = 0, maxB = 0;
  };
  // The lit pixels, and how many of them fall outside the label's box (one pixel of slack).
  Ink Measure() const {
    const eng::UiRect r = label->rect();
    const float x0 = r.x * scale - 1, x1 = (r.x + r.w) * scale + 1;
    const float y0 = (kSize - r.y - r.h) * scale - 1, y1 = (kSize - r.y) * scale + 1;
    Ink ink;
    for (int y = 0; y < target->pixelHeight(); ++y)
      for (int x = 0; x < target->pixelWidth(); ++x) {
        const Rgb c = Pixel(x, y);
        if (c.r + c.g + c.b == 0) continue;
        ++ink.count;
        if (x < x0 || x > x1 || y < y0 || y > y1) ++ink.outside;
        ink.left = std::min(ink.left, x);
        ink.right = std::max(ink.right, x);
        ink.top = std::min(ink.top, y);
        ink.bottom = std::max(ink.bottom, y);
        ink.maxR = std::max<int>(ink.maxR, c.r);
        ink.maxG = std::max<int>(ink.maxG, c.g);
        ink.maxB = std::max<int>(ink.maxB, c.b);
      }
    return ink;
  }

  // The labels draw with their engine's fonts.
  eng::Context& Fonts() { return t.engine->context(); }

  TestEngine t;
  eng::Scene& scene = t.Load([](eng::Scene&) {}, "text");
  eng::Text* label = nullptr;
  std::unique_ptr<eng::OffscreenTarget> target;
  std::vector<unsigned char> rgb;
  int scale = 1;
};

TEST_F(TextDrawing, SeenGlyphsAreNeverRasterisedAgain) {
  label->fontSize = 24;
  label->SetText("123");
  const int textures = eng::Text::AtlasTexturesCreated(Fonts());
  int before = eng::Text::LastRasterisedGlyphs(Fonts());
  Draw();
  EXPECT_EQ(eng::Text::LastRasterisedGlyphs(Fonts()) - before, 3);
  const int firstInk = Measure().count;
  EXPECT_GT(firstInk, 0);

  before = eng::Text::LastRasterisedGlyphs(Fonts());
  Draw();
  label->SetText("321");
  Draw();
  EXPECT_EQ(eng::Text::LastRasterisedGlyphs(Fonts()), before);
  EXPECT_EQ(eng::Text::AtlasTexturesCreated(Fonts()), textures + 1);
  EXPECT_EQ(Measure().count, firstInk);  // the same glyphs, reordered

  // Text set by name (scene data, animations) is noticed too, and only the new glyph is made.
  eng::SetField(*label, "text", std::string("3214"));
  Draw();
  EXPECT_EQ(eng::Text::LastRasterisedGlyphs(Fonts()), before + 1);
  EXPECT_GT(Measure().count, firstInk);
}

TEST_F(TextDrawing, InkStaysInsideTheBoxAtEveryPixelScale) {
  label->fontSize = 16;
  label->SetText("Score 12 Счёт 分数 and a few more words");
  Ink atOne;
  for (int s : {1, 2}) {
    UseScale(s);
    Draw();
    Ink ink = Measure();
    EXPECT_GT(ink.count, 100 * s * s) << "scale " << s;
    EXPECT_EQ(ink.outside, 0) << "scale " << s;
    // Glyphs are rasterised at the device size: the same block, twice as many device pixels across.
    if (s == 1) {
      atOne = ink;
      continue;
    }
    EXPECT_NEAR(ink.right - ink.left, 2 * (atOne.right - atOne.left), 8);
    EXPECT_NEAR(ink.bottom - ink.top, 2 * (atOne.bottom - atOne.top), 8);
  }
}

TEST_F(TextDrawing, ALabelScaledToNothingDrawsNothing) {
  label->fontSize = 24;
  label->SetText("\u2605 Star");
  Draw();
  EXPECT_GT(Measure().count, 0);
  // A group shrinking away takes its labels with it, down to nothing at its end.
  for (eng::Vector3 shrunk : {eng::Vector3{0, 0, 1}, eng::Vector3{0, 1, 1}, eng::Vector3{1, 0, 1}}) {
    label->transform()->SetLocalScale(shrunk);
    Draw();
    EXPECT_EQ(Measure().count, 0) << shrunk.x << " x " << shrunk.y;
  }
}

TEST_F(TextDrawing, ShrinkToFitKeepsTheTextInsideItsBoxAndLeavesFittingTextAlone) {
  label->fontSize = 32;
  struct Case {
    const char* what;
    const char* text;
    bool wrap;
    bool overflows;  // at the full size
    eng::Vector2 box{120, 60};
  } cases[] = {
      {"a short word", "Album", false, false},
      {"one line too wide", "Снежные горы", false, true},
      {"more lines than the box holds", "Jede Welt, die du schaffst, hinterlässt ihr Foto auf diesen Seiten.", true, true},
      {"a word wider than the box", "Übungsplatz", true, true},
      {"CJK wrapping between its characters", "写真が残ります", true, false, {200, 90}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    label->SetText(c.text);
    label->wrap = c.wrap;
    label->size = c.box;
    label->shrinkToFit = false;
    Draw();
    const Ink full = Measure();
    EXPECT_EQ(full.outside > 0, c.overflows);
    label->shrinkToFit = true;
    Draw();
    const Ink fitted = Measure();
    EXPECT_GT(fitted.count, 0);
    EXPECT_EQ(fitted.outside, 0);
    if (!c.overflows) {
      EXPECT_EQ(fitted.count, full.count) << "text that fits keeps its size";
    }
    if (std::string_view(c.text) == "Übungsplatz") {
      // Split inside the word at the full size; shrunk, it is drawn whole on one line.
      EXPECT_EQ(eng::Text::LayoutLines(Fonts(), c.text, 32, c.box.x).size(), 2u);
      EXPECT_LT(fitted.bottom - fitted.top, (full.bottom - full.top) * 2 / 3);
    }
  }
}

TEST_F(TextDrawing, AlignmentPlacesTheBlockInTheBox) {
  struct Case {
    TextAnchor anchor;
    int horizontal, vertical;  // -1 left / top, 0 centre, 1 right / bottom
  };
  const std::vector<Case> cases = {
      {TextAnchor::UpperLeft, -1, -1},    {TextAnchor::UpperRight, 1, -1}, {TextAnchor::MiddleCenter, 0, 0},
      {TextAnchor::LowerLeft, -1, 1},     {TextAnchor::LowerCenter, 0, 1}, {TextAnchor::MiddleRight, 1, 0},
  };
  label->fontSize = 20;
  label->SetText("88");
  const eng::UiRect r = label->rect();
  for (const auto& c : cases) {
    label->alignment = c.anchor;
    Draw();
    Ink ink = Measure();
    ASSERT_GT(ink.count, 0);
    const int leftGap = ink.left - static_cast<int>(r.x), rightGap = static_cast<int>(r.x + r.w) - 1 - ink.right;
    const int topGap = ink.top - static_cast<int>(kSize - r.y - r.h), bottomGap = static_cast<int>(kSize - r.y) - 1 - ink.bottom;
    auto side = [](int before, int after) { return std::abs(before - after) <= 4 ? 0 : before < after ? -1 : 1; };
    EXPECT_EQ(side(leftGap, rightGap), c.horizontal) << static_cast<int>(c.anchor);
    EXPECT_EQ(side(topGap, bottomGap), c.vertical) << static_cast<int>(c.anchor);
  }
}

// With a line spacing the baselines stand that many pixels apart (a ruled page), at every pixel
// scale; without one the fonts' own line height holds.
TEST_F(TextDrawing, LineSpacingSetsTheDistanceBetweenBaselines) {
  for (int factor : {1, 2}) {
    SCOPED_TRACE(factor);
    UseScale(factor);
    label->size = {120, 170};
    label->fontSize = 20;
    label->alignment = TextAnchor::UpperLeft;
    label->lineSpacing = 40;
    label->SetText("H");
    Draw();
    const int one = Measure().bottom;
    label->SetText("H\nH\nH");
    Draw();
    EXPECT_NEAR(Measure().bottom - one, 80 * factor, 1);
    label->lineSpacing = 0;
    Draw();
    EXPECT_LT(Measure().bottom - one, 60 * factor) << "the font's own, tighter";
  }
}

TEST_F(TextDrawing, TintMultipliesRunColoursAndOutlineDrawsUnderneath) {
  struct Case {
    const char* text;
    Color tint;
    int outline;
    int r, g, b;  // brightest channel values expected
  };
  const std::vector<Case> cases = {
      {"<color=#00FF00>8</color>", Color(1, 1, 1, 1), 0, 0, 255, 0},
      {"<color=#00FF00>8</color>", Color(0.5f, 0.5f, 0.5f, 1), 0, 0, 128, 0},
      {"8", Color(1, 1, 1, 0.5f), 0, 128, 128, 128},
      {"8", Color(0, 0, 1, 1), 2, 255, 0, 255},  // red outline around a blue fill
  };
  label->fontSize = 40;
  label->outlineColor = kRed;
  for (const auto& c : cases) {
    label->SetText(c.text);
    label->tint = c.tint;
    label->outline = c.outline;
    Draw();
    Ink ink = Measure();
    EXPECT_NEAR(ink.maxR, c.r, 3) << c.text;
    EXPECT_NEAR(ink.maxG, c.g, 3) << c.text;
    EXPECT_NEAR(ink.maxB, c.b, 3) << c.text;
  }
}

TEST_F(TextDrawing, SizesBetweenFaceSizesDrawAtTheirOwnSize) {
  // 100 px is drawn from the 104 px face, scaled; 96 and 104 have faces of their own.
  label->size = {190, 190};
  label->SetText("88");
  auto inkSize = [&](int fontSize) {
    label->fontSize = fontSize;
    Draw();
    const Ink ink = Measure();
    return std::pair{ink.right - ink.left + 1, ink.bottom - ink.top + 1};
  };
  const auto [w96, h96] = inkSize(96);
  const auto [w100, h100] = inkSize(100);
  const auto [w104, h104] = inkSize(104);
  EXPECT_NEAR(w100, w104 * 100.0 / 104, 1.5);
  EXPECT_NEAR(h100, h104 * 100.0 / 104, 1.5);
  EXPECT_LT(h100, h104);
  EXPECT_GT(h100, h96);
}

TEST_F(TextDrawing, AFullAtlasStartsOverAndLabelsStillDrawRight) {
  // Wide enough to show every glyph of the flood, wherever in it the atlas fills up.
  constexpr int kW = 1600, kH = 1000;
  eng::OffscreenTarget wide(kW, kH);
  ASSERT_TRUE(wide.ok());
  auto drawOn = [](eng::OffscreenTarget& on, eng::Text& text, std::vector<unsigned char>& pixels) {
    on.context().Clear({0, 0, 0, 1});
    text.Draw(on.context());
    ASSERT_TRUE(on.ReadRGB(pixels));
  };
  label->fontSize = 24;
  label->SetText("Score 12 Счёт 分数");
  std::vector<unsigned char> first, again;
  drawOn(wide, *label, first);
  eng::GlyphAtlas& atlas = eng::GlyphAtlas::For(wide.context(), Fonts());

  // Floods the atlas with CJK glyphs, other ones at every size, until it has to start over.
  eng::Text* flood = scene.CreateObject("flood")->AddComponent<eng::Text>();
  flood->size = {kW - 20, kH - 20};
  flood->transform()->SetPosition({kW / 2, kH / 2, 0});
  const int resets = eng::GlyphAtlas::CountsOf(Fonts()).resets;
  std::string chunk;
  char32_t next = 0x4E00;
  for (int fontSize = 40; fontSize <= 160 && eng::GlyphAtlas::CountsOf(Fonts()).resets == resets; fontSize += 4) {
    chunk.clear();
    for (int i = 0; i < 150; ++i) eng::AppendUtf8(chunk, next++);
    flood->fontSize = fontSize;
    flood->SetText(chunk);
    wide.context().Clear({0, 0, 0, 1});
    flood->Draw(wide.context());
    EXPECT_LE(atlas.pages(), eng::GlyphAtlas::kMaxPages);
    EXPECT_LE(atlas.glyphs(), eng::GlyphAtlas::kMaxGlyphs);
  }
  ASSERT_GT(eng::GlyphAtlas::CountsOf(Fonts()).resets, resets) << "the atlas never filled up";

  // The label that overflowed it draws whole, as on a device of its own with an empty atlas.
  std::vector<unsigned char> overflowed, fresh;
  ASSERT_TRUE(wide.ReadRGB(overflowed));
  // And the label drawn before the flood comes back as it was, its glyphs rasterised again.
  const int rasterised = eng::Text::LastRasterisedGlyphs(Fonts());
  drawOn(wide, *label, again);
  EXPECT_GT(eng::Text::LastRasterisedGlyphs(Fonts()), rasterised);
  EXPECT_TRUE(again == first);
  eng::OffscreenTarget other(kW, kH);
  drawOn(other, *flood, fresh);
  EXPECT_TRUE(overflowed == fresh);
}

TEST_F(TextDrawing, WithoutFontsLabelsDrawNothing) {
  const char* previous = std::getenv("ORVANTA_FONTS");
  std::string saved = previous ? previous : "";
  setenv("ORVANTA_FONTS", "/nonexistent/orvanta-font.ttf", 1);
  {
    eng::LogCapture log;
    eng::FontLibrary::Of(Fonts()).Reload();
    EXPECT_EQ(eng::FontLibrary::Of(Fonts()).Count(), 0);
    EXPECT_EQ(log.Count("no font"), 1);
    label->SetText("Score 12");
    Draw();
    EXPECT_EQ(Measure().count, 0);
    EXPECT_EQ(eng::Text::LayoutLines(Fonts(), "a b", 20, 100), (std::vector<std::string>{"a b"}));
  }
  if (previous) setenv("ORVANTA_FONTS", saved.c_str(), 1);
  else unsetenv("ORVANTA_FONTS");
  eng::FontLibrary::Of(Fonts()).Reload();
  Draw();
  EXPECT_GT(Measure().count, 0);
}

// The fonts are one engine's: a new engine reads the font list, one already running keeps its own.
TEST(FontLibrary, EachEngineReadsTheFontListForItself) {
  const char* fonts = std::getenv("ORVANTA_FONTS");
  const std::string saved = fonts ? fonts : "";
  eng::Context first;
  const int count = eng::FontLibrary::Of(first).Count();
  setenv("ORVANTA_FONTS", "/nonexistent/orvanta-font.ttf", 1);
  {
    eng::LogCapture quiet;
    eng::Context second;
    EXPECT_EQ(eng::FontLibrary::Of(second).Count(), 0) << "a new engine reads the font list";
    EXPECT_EQ(eng::FontLibrary::Of(first).Count(), count) << "an engine keeps the fonts it read";
  }
  if (fonts) setenv("ORVANTA_FONTS", saved.c_str(), 1);
  else unsetenv("ORVANTA_FONTS");
}

}  // namespace
