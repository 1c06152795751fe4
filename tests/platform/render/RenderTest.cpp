// Drawing: sprites from SVG and PNG bytes, their texture cache, a headless frame checked pixel by
// pixel, the UI walk, screenshots, and the window path on SDL's dummy video driver.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "TestEngine.h"
#include "platform/core/Camera.h"
#include "platform/core/FrameEvents.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/input/internal/SdlInput.h"
#include "platform/render/Canvas.h"
#include "platform/render/Image.h"
#include "platform/render/Image.h"
#include "platform/render/OffscreenTarget.h"
#include "platform/render/Renderer.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteRenderer.h"

namespace {

namespace fs = std::filesystem;
using eng::Color;
using eng::Vector3;

// Plain ints rather than bytes, so that Near() can subtract two channels without wrapping round.
struct Rgb {
  int r, g, b;
};

constexpr Color kBackground = Color::Hex(0x336699);
// The same colour in bytes, for comparing with pixels read back. The two constants must change
// together.
constexpr Rgb kBackgroundRgb{0x33, 0x66, 0x99};

// SDL reads these variables when it starts a subsystem, so this has to run before the first
// renderer starts video. The last argument overwrites values already set in the environment.
void UseDummyDrivers() {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
}

// The body goes in unchanged between the root's tags. Width and height on the root give the
// picture its natural size.
std::string Svg(int w, int h, const std::string& body) {
  return "<svg xmlns='http://www.w3.org/2000/svg' width='" + std::to_string(w) + "' height='" + std::to_string(h) +
         "'>" + body + "</svg>";
}

// At 100 x 100 the square is one world unit on a side. The fill also serves as the sprite's name,
// which AddSprite() gives to the object.
std::shared_ptr<eng::Sprite> Square(const char* fill) {
  return eng::Sprite::FromMemory(Svg(100, 100, std::string("<rect width='100' height='100' fill='") + fill + "'/>"),
                                 true, fill);
}

// Left half white, right half blue: shows mirroring, turning and tinting.
std::shared_ptr<eng::Sprite> TwoTone() {
  return eng::Sprite::FromMemory(
      Svg(100, 100, "<rect width='50' height='100' fill='#ffffff'/><rect x='50' width='50' height='100' fill='#0000ff'/>"),
      true, "two-tone");
}

// The pixel at `world` for a camera at the origin with size 5: 96 pixels per unit.
Rgb At(const std::vector<unsigned char>& rgb, float wx, float wy) {
  // 960 pixels show 10 units of height, hence 96 a unit, and rows count downwards while world y
  // goes up: (-1.75, 3) is column 102, row 192. Nothing checks the range, so points must stay
  // within about 2.8 units sideways and 5 up or down.
  int x = static_cast<int>(270 + wx * 96), y = static_cast<int>(480 - wy * 96);
  const unsigned char* p = &rgb[(static_cast<size_t>(y) * 540 + x) * 3];
  return {p[0], p[1], p[2]};
}

::testing::AssertionResult Near(Rgb actual, Rgb expected, int tolerance = 8) {
  // Each channel is compared by itself. The default tolerance of 8 in 255 leaves room for rounding
  // in rasterising and blending; tests that need exact blends pass a smaller one.
  if (std::abs(actual.r - expected.r) <= tolerance && std::abs(actual.g - expected.g) <= tolerance &&
      std::abs(actual.b - expected.b) <= tolerance)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "got (" << actual.r << ", " << actual.g << ", " << actual.b << "), expected ("
                                       << expected.r << ", " << expected.g << ", " << expected.b << ")";
}

// The clock and the counter keep names apart between runs and within one. The given name comes
// last so that its extension survives. Only a path is made, no file, and removing what gets
// written there is up to the test.
fs::path TempPath(const std::string& name) {
  static std::atomic<int> counter{0};
  auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
  return ProcessTempDir() / ("orvanta-render-" + std::to_string(stamp) + "-" + std::to_string(counter++) + "-" + name);
}

// The view's size is left at its default, which At() takes to be 5. The camera stands back at z =
// -10 from the sprites at z = 0.
eng::GameObject* AddCamera(eng::Scene& s) {
  eng::GameObject* go = s.CreateObject("Camera");
  go->transform()->SetPosition({0, 0, -10});
  go->AddComponent<eng::Camera>()->backgroundColor = kBackground;
  return go;
}

// The sprite must not be null, as its name is read for the object before the pointer is moved into
// the renderer. The position is local, so under a parent it is scaled and turned with it.
eng::SpriteRenderer* AddSprite(eng::Scene& s, std::shared_ptr<eng::Sprite> sprite, Vector3 at, int order = 0,
                               eng::Transform* parent = nullptr) {
  eng::GameObject* go = s.CreateObject(sprite->name(), parent);
  go->transform()->SetLocalPosition(at);
  auto* r = go->AddComponent<eng::SpriteRenderer>();
  r->sprite = std::move(sprite);
  r->sortingOrder = order;
  return r;
}

// A headless engine whose renderer draws every frame.
struct Headless {
  Headless() {
    UseDummyDrivers();
    t.engine->AddSystem(std::make_unique<eng::Renderer>(eng::RendererOptions{}));
    renderer = t.engine->system<eng::Renderer>();
    // Without this a headless renderer draws no frame until a screenshot is asked for, and Frame()
    // would have nothing to read.
    renderer->SetDrawHeadless(true);
  }
  // Runs exactly one engine frame and returns its pixels as 540 x 960 RGB, top row first.
  std::vector<unsigned char> Frame() {
    t.Frames(1);
    std::vector<unsigned char> rgb;
    int w = 0, h = 0;
    EXPECT_TRUE(renderer->CaptureRGB(rgb, w, h));
    EXPECT_EQ(w, 540);
    EXPECT_EQ(h, 960);
    // At() indexes without checking, so after a failed capture a black frame of full size lets the
    // test go on to report its failures instead of reading past the end.
    if (rgb.size() != 540u * 960u * 3u) rgb.assign(540u * 960u * 3u, 0);
    return rgb;
  }
  TestEngine t;
  eng::Renderer* renderer = nullptr;
};

// Records the order UI elements draw in, and fills its rectangle with its colour.
std::vector<std::string> gDrawn;

// The names go into a list shared by the whole file, which has to be cleared before a test that
// checks the order.
class Probe final : public eng::UiElement {
  ENG_COMPONENT(Probe)
 public:
  void Draw(eng::DrawContext& ctx) override {
    gDrawn.push_back(gameObject()->name);
    EXPECT_NE(ctx.device(), 0u);
    EXPECT_EQ(ctx.screenWidth, 540);
    EXPECT_EQ(ctx.screenHeight, 960);
    EXPECT_FLOAT_EQ(ctx.pixelScale, 1);
    // The alpha is forced to 1, so a probe with a size covers whatever lies under it and the pixel
    // shows which was drawn last.
    ctx.FillRect(ctx.ToScreen(rect()), Color{tint.r, tint.g, tint.b, 1});
  }
};

// The position is set in world space, so nested probes stay at the middle of the screen whatever
// their parent. With the default size of zero a probe records its turn without painting over the
// others.
Probe* AddProbe(eng::Scene& s, const char* name, eng::Transform* parent, Vector3 at = {270, 480},
                eng::Vector2 size = {0, 0}, Color tint = {1, 1, 1, 1}) {
  eng::GameObject* go = s.CreateObject(name, parent);
  go->transform()->SetPosition(at);
  auto* p = go->AddComponent<Probe>();
  p->size = size;
  p->tint = tint;
  return p;
}

}  // namespace

// ---- Sprites ---------------------------------------------------------------------------------

TEST(Sprite, NaturalSizeFromTheRootElement) {
  struct Case {
    const char* name;
    std::string svg;
    float w, h;
  };
  const std::string rect = "<rect width='10' height='10'/>";
  // Each case isolates one way to state a size. An inch is 96 px. With a width of 50 and a 100 x
  // 300 view box, the height follows the box's proportions: 50 * 300 / 100 = 150. In the last case
  // neither stroke-width nor the inner svg may be taken for the root's width.
  const Case cases[] = {
      {"width and height", "<svg xmlns='http://www.w3.org/2000/svg' width='120' height='80'>" + rect + "</svg>", 120, 80},
      {"units", "<svg xmlns='http://www.w3.org/2000/svg' width='90px' height='1in'>" + rect + "</svg>", 90, 96},
      {"view box only", "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 64 32'>" + rect + "</svg>", 64, 32},
      {"one side and a view box", "<svg xmlns='http://www.w3.org/2000/svg' width='50' viewBox='0,0,100,300'>" + rect + "</svg>",
       50, 150},
      {"percentages fall back on the view box",
       "<svg xmlns='http://www.w3.org/2000/svg' width='100%' height='100%' viewBox='0 0 40 20'>" + rect + "</svg>", 40, 20},
      {"prolog, comment and a nested svg",
       "<?xml version='1.0'?>\n<!-- art --><svg\n  stroke-width='3' height=\"70\" width=\"30\"><svg width='5' height='5'/>" +
           rect + "</svg>",
       30, 70},
  };
  for (const Case& c : cases) {
    auto sprite = eng::Sprite::FromMemory(c.svg, true, c.name);
    ASSERT_NE(sprite, nullptr) << c.name;
    EXPECT_FLOAT_EQ(sprite->width(), c.w) << c.name;
    EXPECT_FLOAT_EQ(sprite->height(), c.h) << c.name;
  }
  auto hundred = Square("#ff0000");
  // The natural size is turned into world units at 100 px a unit, which the positions in the frame
  // tests below rely on.
  EXPECT_FLOAT_EQ(hundred->worldSize().x, 1);
  EXPECT_FLOAT_EQ(hundred->worldSize().y, 1);
}

TEST(Sprite, RejectsWhatIsNoPictureWithOneLine) {
  fs::path notSvg = TempPath("notes.svg");
  // The temporary stream closes at the end of this statement, so the text is on disk before the
  // sprite loader opens the file.
  std::ofstream(notSvg) << "shopping list";
  struct Case {
    const char* name;
    std::function<std::shared_ptr<eng::Sprite>()> load;
  };
  // The sources are kept as functions so that each load runs inside its own log capture below. The
  // cut-off PNG starts with a valid signature, so it has to be turned down by decoding and not by
  // its first bytes.
  const Case cases[] = {
      {"text said to be SVG", [] { return eng::Sprite::FromMemory("plain text", true, "plain"); }},
      {"a cut-off PNG", [] { return eng::Sprite::FromMemory("\x89PNG\r\n\x1a\n cut", false, "cut"); }},
      {"an .svg file of text", [&] { return eng::Sprite::LoadFile(notSvg); }},
      {"a missing file", [] { return eng::Sprite::LoadFile(TempPath("missing.png")); }},
  };
  for (const Case& c : cases) {
    // A new capture for each case, so the count of one covers this load alone: a failure must be
    // reported, and not twice.
    eng::LogCapture log;
    EXPECT_EQ(c.load(), nullptr) << c.name;
    EXPECT_EQ(log.Count("[sprite]"), 1) << c.name << ": " << log.Text();
  }
  fs::remove(notSvg);
}

TEST(Sprite, RasterisesSvgStretchedToTheExactSize) {
  // 2:1 art drawn into a square must fill it, not sit letterboxed in it.
  auto sprite = eng::Sprite::FromMemory(
      Svg(100, 50, "<rect width='50' height='50' fill='#ff0000'/><rect x='50' width='50' height='50' fill='#0000ff'/>"),
      true);
  ASSERT_NE(sprite, nullptr);
  const eng::Bitmap s = sprite->Rasterise(64, 64);
  ASSERT_FALSE(s.empty());
  EXPECT_EQ(s.width, 64);
  EXPECT_EQ(s.height, 64);
  // Bitmaps hold four bytes a pixel, RGBA, with the top row first.
  auto pixel = [&](int x, int y) {
    const uint8_t* p = &s.rgba[(static_cast<size_t>(y) * s.width + x) * 4];
    return std::vector<int>{p[0], p[1], p[2], p[3]};
  };
  // Kept at 2:1, the art would cover only rows 16 to 47 of the 64, and the pixels at rows 2 and 61
  // would be see-through. Opaque colour there shows that it was stretched.
  EXPECT_EQ(pixel(2, 2), (std::vector<int>{255, 0, 0, 255}));
  EXPECT_EQ(pixel(2, 61), (std::vector<int>{255, 0, 0, 255}));
  EXPECT_EQ(pixel(61, 61), (std::vector<int>{0, 0, 255, 255}));
  // A side of zero gives an empty bitmap, which callers can test for.
  EXPECT_TRUE(sprite->Rasterise(0, 10).empty());
}

TEST(Sprite, PngFileRoundTrip) {
  UseDummyDrivers();
  // A 4 x 2 PNG: top row red, bottom row green.
  std::vector<unsigned char> rgb;
  for (int i = 0; i < 4; i++) rgb.insert(rgb.end(), {255, 0, 0});
  for (int i = 0; i < 4; i++) rgb.insert(rgb.end(), {0, 255, 0});
  std::vector<unsigned char> png;
  // The pixels go in as tightly packed RGB, three bytes each, so 4 x 2 takes 24 bytes.
  ASSERT_TRUE(eng::Renderer::EncodePng(rgb, 4, 2, png));
  {
    eng::LogCapture log;
    std::vector<unsigned char> unused;
    // 4 x 3 needs 36 bytes and there are 24. The encoder has to refuse and log once rather than
    // read beyond the buffer.
    EXPECT_FALSE(eng::Renderer::EncodePng(rgb, 4, 3, unused));  // too few bytes for 4 x 3
    EXPECT_EQ(log.Count("PNG"), 1);
  }
  fs::path file = TempPath("tiles.png");
  std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(png.data()),
                                              static_cast<std::streamsize>(png.size()));
  auto sprite = eng::Sprite::LoadFile(file);
  // The file goes before anything is rasterised, so the sprite has to work from what it read at
  // loading.
  fs::remove(file);
  ASSERT_NE(sprite, nullptr);
  // A sprite loaded from a file is named after it, without folder or extension.
  EXPECT_EQ(sprite->name(), file.stem().string());
  EXPECT_FLOAT_EQ(sprite->width(), 4);
  EXPECT_FLOAT_EQ(sprite->height(), 2);
  // Four times the natural size, so the upper four rows come from the red row and the lower four
  // from the green.
  const eng::Bitmap s = sprite->Rasterise(16, 8);
  ASSERT_FALSE(s.empty());
  EXPECT_EQ(s.width, 16);
  EXPECT_EQ(s.height, 8);
  auto rgbAt = [&](int x, int y) {
    const uint8_t* p = &s.rgba[(static_cast<size_t>(y) * s.width + x) * 4];
    return Rgb{p[0], p[1], p[2]};
  };
  // The first and last rows are sampled because scaling may blend the two colours where they meet
  // in the middle.
  EXPECT_TRUE(Near(rgbAt(8, 0), {255, 0, 0}));
  EXPECT_TRUE(Near(rgbAt(8, 7), {0, 255, 0}));
}

// Icons keep their see-through corners: the alpha survives the encoding.
TEST(Sprite, PngKeepsTheAlphaOfABitmap) {
  UseDummyDrivers();
  eng::Bitmap b;
  b.width = 2;
  b.height = 1;
  b.rgba = {255, 0, 0, 255, 0, 0, 255, 0};  // opaque red, then see-through
  std::vector<unsigned char> png;
  ASSERT_TRUE(eng::Renderer::EncodePng(b, png));
  // Built from a pair of iterators, since PNG data contains zero bytes at which a C string would
  // end.
  auto sprite = eng::Sprite::FromMemory(std::string(png.begin(), png.end()), false, "alpha");
  ASSERT_NE(sprite, nullptr);
  const eng::Bitmap back = sprite->Rasterise(2, 1);
  // Two pixels of four bytes. This stops the test before the indexing below if the size is wrong.
  ASSERT_EQ(back.rgba.size(), 8u);
  EXPECT_EQ(back.rgba[0], 255);
  EXPECT_EQ(back.rgba[3], 255);
  // Only the alpha of the see-through pixel is checked, as its colour cannot be seen and need not
  // come back.
  EXPECT_EQ(back.rgba[7], 0);

  eng::LogCapture log;
  // 2 x 2 would need 16 bytes and the bitmap holds 8.
  b.height = 2;  // more pixels than bytes
  EXPECT_FALSE(eng::Renderer::EncodePng(b, png));
  EXPECT_EQ(log.Count("PNG"), 1);
}

TEST(Sprite, TexturesAreCachedPerRoundedSizeAndDropWithTheirRenderer) {
  eng::OffscreenTarget target(64, 64);
  ASSERT_TRUE(target.ok());
  eng::DrawContext& r = target.context();
  auto sprite = Square("#00ff00");
  // Counts are compared with a starting value throughout, so the checks do not depend on what the
  // context made before.
  long made = r.spriteCounts().texturesMade;

  const eng::Texture* a = sprite->TextureFor(r, 97, 3);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->width(), 104);  // rounded up to a multiple of 8...
  EXPECT_EQ(a->height(), 8);   // ...and never under 8
  // 100 x 8 rounds up to the same 104 x 8, so the very same texture must come back and the count
  // below goes up by one only.
  EXPECT_EQ(sprite->TextureFor(r, 100, 8), a);
  EXPECT_EQ(r.spriteCounts().texturesMade, made + 1);

  // Fill the cache with other, large sizes, drawing `a` again before the one that overflows it:
  // the least recently drawn size goes, `a` stays.
  for (size_t i = 1; i < eng::Sprite::kMaxCachedTextures; i++) sprite->TextureFor(r, 160, 160 + 8 * static_cast<int>(i));
  // This request finds the cache exactly full, and it makes `a` the most recently used, leaving
  // 160 x 168 as the oldest.
  EXPECT_EQ(sprite->TextureFor(r, 104, 8), a);
  long full = r.spriteCounts().texturesMade;
  sprite->TextureFor(r, 200, 200);  // evicts 160 x 168
  EXPECT_EQ(sprite->TextureFor(r, 104, 8), a);
  EXPECT_EQ(r.spriteCounts().texturesMade, full + 1);
  // Asking again for the evicted size has to make it anew, which the count of two shows. Had
  // something else been dropped, it would have stayed at one.
  sprite->TextureFor(r, 160, 168);
  EXPECT_EQ(r.spriteCounts().texturesMade, full + 2);

  // Small sizes are kept beyond the usual few: a picture that grows as it plays (a dust cloud, a
  // dozen sizes) is rasterised once per size, not at every play.
  auto small = Square("#0000ff");
  long before = r.spriteCounts().texturesMade;
  for (int play = 0; play < 3; play++)
    for (int i = 0; i < 12; i++) small->TextureFor(r, 56 + 8 * i, 24 + 8 * (i / 3));
  EXPECT_EQ(r.spriteCounts().texturesMade, before + 12);

  // A device that goes takes its textures out of the cache (the sprite's destructor would
  // otherwise free them again after the device took them along); the others' stay.
  {
    eng::OffscreenTarget gone(64, 64);
    ASSERT_TRUE(gone.ok());
    // The same sprite and size on a second device needs a texture of its own, which goes with that
    // device at the end of this block.
    EXPECT_NE(sprite->TextureFor(gone.context(), 104, 8), nullptr);
  }
  long kept = r.spriteCounts().texturesMade;
  // The same pointer and an unchanged count show that the first device's texture was neither
  // dropped nor made again.
  EXPECT_EQ(sprite->TextureFor(r, 104, 8), a);
  EXPECT_EQ(r.spriteCounts().texturesMade, kept);
}

// A picture to be shown later is rasterised off the drawing thread at the size it will be drawn:
// its first draw only hands the pixels over, and they are the pixels a plain draw makes.
TEST(Sprite, APreparedPictureDrawsWithoutRasterisingAndLooksTheSame) {
  eng::OffscreenTarget target(64, 64);
  ASSERT_TRUE(target.ok());
  eng::DrawContext& ctx = target.context();
  // Two separate sprites with the same art, so that the plain one cannot profit from pixels
  // prepared for the other.
  auto prepared = TwoTone(), plain = TwoTone();

  // An image told of it makes it ready at the image's own size when it is first drawn, even empty
  // and hidden; asking again is harmless.
  eng::Image image;
  image.size = {64, 64};
  image.SetColor({1, 1, 1, 0});
  // The null entry has to be passed over, and the list is emptied by the draw even though the
  // image itself has no sprite and an alpha of zero.
  image.upcoming = {prepared, nullptr};
  image.Draw(ctx);
  EXPECT_TRUE(image.upcoming.empty());
  // The size has to match the one drawn below, as pixels are prepared for one size. 64 is a
  // multiple of 8 already, so rounding does not change it.
  prepared->Prepare(64, 64);

  // The count is taken after preparing, so that only work done by the draws below shows in it.
  const long rasterised = ctx.spriteCounts().rasterisedAtDraw;
  const eng::Texture* t = prepared->TextureFor(ctx, 64, 64);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(ctx.spriteCounts().rasterisedAtDraw, rasterised) << "drawn from the prepared pixels";
  auto pixels = [&](const std::shared_ptr<eng::Sprite>& s) {
    // The target is painted black first, so that each reading holds one picture and nothing of the
    // one before.
    ctx.FillRect({0, 0, 64, 64}, {0, 0, 0, 1});
    ctx.DrawSprite(*s, 64, 64, {0, 0, 64, 64}, {1, 1, 1, 1});
    std::vector<unsigned char> rgb;
    EXPECT_TRUE(target.ReadRGB(rgb));
    return rgb;
  };
  EXPECT_EQ(pixels(prepared), pixels(plain));
  EXPECT_EQ(ctx.spriteCounts().rasterisedAtDraw, rasterised + 1) << "only the plain one rasterised as it was drawn";
}

// ---- The draw interface on an offscreen target -------------------------------------------------

TEST(DrawContext, FillsAndOutlinesBlendOnce) {
  eng::OffscreenTarget target(60, 40);
  ASSERT_TRUE(target.ok());
  eng::DrawContext& ctx = target.context();
  ctx.Clear({0, 0, 0, 1});
  // The 3 px frame lies inside the rectangle, which covers columns 10 to 49 and rows 10 to 29.
  // Half red over black is 128; a corner covered by two overlapping sides would come out near 192.
  ctx.OutlineRect({10, 10, 40, 20}, {1, 0, 0, 0.5f}, 3);
  ctx.FillRect({0, 35, 60, 5}, {0, 0, 1, 1});
  std::vector<unsigned char> rgb;
  ASSERT_TRUE(target.ReadRGB(rgb));
  // Rows count downwards here, as in the draw calls themselves, so no flip is needed as in At().
  auto at = [&](int x, int y) {
    const unsigned char* p = &rgb[(static_cast<size_t>(y) * 60 + x) * 3];
    return Rgb{p[0], p[1], p[2]};
  };
  // The points are picked at the borders: (10, 10) is the frame's first pixel, (49, 29) its last,
  // and (13, 20) the first one past its left side.
  const struct {
    const char* what;
    int x, y;
    Rgb expected;
  } cases[] = {
      {"top of the frame", 30, 11, {128, 0, 0}},   {"its corner, blended once", 10, 10, {128, 0, 0}},
      {"left side", 11, 20, {128, 0, 0}},          {"bottom right corner", 49, 29, {128, 0, 0}},
      {"inside the frame", 30, 20, {0, 0, 0}},     {"just inside the frame's width", 13, 20, {0, 0, 0}},
      {"outside it", 8, 20, {0, 0, 0}},            {"the bar y-down at the bottom", 30, 37, {0, 0, 255}},
  };
  // A tolerance of 2 instead of the usual 8, as plain fills have no rasterised edges to allow for.
  for (const auto& c : cases) EXPECT_TRUE(Near(at(c.x, c.y), c.expected, 2)) << c.what;
}

TEST(DrawContext, TexturesBelongToTheirDevice) {
  eng::Bitmap white{4, 4, std::vector<uint8_t>(4 * 4 * 4, 255)};
  eng::OffscreenTarget a(8, 8), b(8, 8);
  ASSERT_TRUE(a.ok() && b.ok());
  // Textures are told apart by this number, so two targets alive at the same time must not share
  // one.
  EXPECT_NE(a.context().device(), b.context().device());
  std::unique_ptr<eng::Texture> fromA = a.context().CreateTexture(white, "a white square");
  ASSERT_NE(fromA, nullptr);
  EXPECT_EQ(fromA->device(), a.context().device());
  EXPECT_EQ(fromA->width(), 4);

  std::vector<unsigned char> rgb;
  b.context().Clear({0, 0, 0, 1});
  // The target was cleared to black and the texture is white, so any drawing at all would show.
  b.context().DrawTexture(*fromA, nullptr, {0, 0, 8, 8}, {1, 1, 1, 1});
  ASSERT_TRUE(b.ReadRGB(rgb));
  EXPECT_TRUE(Near({rgb[0], rgb[1], rgb[2]}, {0, 0, 0})) << "another device's texture draws nothing";
  a.context().Clear({0, 0, 0, 1});
  // The same call on the texture's own device does draw, and the tint multiplies the white: (1, 1,
  // 0) gives yellow.
  a.context().DrawTexture(*fromA, nullptr, {0, 0, 8, 8}, {1, 1, 0, 1});
  ASSERT_TRUE(a.ReadRGB(rgb));
  EXPECT_TRUE(Near({rgb[0], rgb[1], rgb[2]}, {255, 255, 0}));

  // A texture kept past its device is freed without touching the device's memory again.
  std::unique_ptr<eng::Texture> orphan;
  {
    eng::OffscreenTarget gone(8, 8);
    orphan = gone.context().CreateTexture(white, "an orphan");
    ASSERT_NE(orphan, nullptr);
  }
  // The device is already destroyed at this point. There is no value to compare; what counts is
  // that letting go of the texture now runs through.
  orphan.reset();
}

// ---- A headless frame ------------------------------------------------------------------------

TEST(Renderer, DrawsSpritesPlacedTintedMirroredTurnedAndSorted) {
  // Declared before the engine, so these are destroyed after it and outlive the renderer that made
  // textures from them.
  auto red = Square("#ff0000"), green = Square("#00ff00"), blue = Square("#0000ff");
  auto magenta = Square("#ff00ff"), cyan = Square("#00ffff"), twoTone = TwoTone();
  Headless h;
  h.t.Load([&](eng::Scene& s) {
    AddCamera(s);
    AddSprite(s, red, {0, 0});
    // Mirrored and tinted yellow: blue on the right becomes black on the left, white becomes yellow.
    auto* mirrored = AddSprite(s, twoTone, {-1.5f, 3});
    mirrored->transform()->SetLocalScale({-1, 1, 1});
    mirrored->tint = {1, 1, 0, 1};
    // A quarter turn counter-clockwise puts the right (blue) half on top.
    AddSprite(s, twoTone, {1.5f, 3})->transform()->SetLocalRotation(90);
    // Higher order wins although drawn from an earlier object; equal orders: the later object wins.
    AddSprite(s, green, {0, -3}, 5);
    AddSprite(s, blue, {0.5f, -3}, 1);
    AddSprite(s, magenta, {-1.5f, -3}, 3);
    AddSprite(s, cyan, {-1.25f, -3}, 3);
    AddSprite(s, red, {1.5f, -1.5f})->tint = {1, 1, 1, 0.5f};
    // An explicit size under a scaled parent: 0.25 x 2 = half a unit wide.
    eng::GameObject* parent = s.CreateObject("Scaled");
    parent->transform()->SetPosition({1.5f, 0});
    parent->transform()->SetLocalScale({2, 2, 1});
    // It reaches from 1.25 to 1.75 across, which is why the points at 1.7 and 1.8 below fall on
    // either side of its edge.
    AddSprite(s, red, {0, 0}, 0, parent->transform())->size = {0.25f, 0.25f};
    // Neither a disabled renderer nor an inactive object draws.
    AddSprite(s, red, {0, 3})->SetEnabled(false);
    AddSprite(s, red, {0, -1.5f})->gameObject()->SetActive(false);
    // Far outside the view.
    AddSprite(s, red, {0, 400});
  });
  std::vector<unsigned char> rgb = h.Frame();

  struct Case {
    const char* what;
    float x, y;
    Rgb expected;
  };
  // Sprites are one unit wide, so green covers -0.5 to 0.5 and blue 0 to 1, and x = 0.25 lies in
  // both. Half transparent red over the background is (0x33 + 255) / 2 = 153, 0x66 / 2 = 51 and
  // 0x99 / 2, about 76.
  const Case cases[] = {
      {"red square at the centre", 0, 0, {255, 0, 0}},
      {"background just above it", 0, 0.6f, kBackgroundRgb},
      {"background at the top left corner", -2.7f, 4.9f, kBackgroundRgb},
      {"mirrored sprite's left half: tinted blue", -1.75f, 3, {0, 0, 0}},
      {"mirrored sprite's right half: tinted white", -1.25f, 3, {255, 255, 0}},
      {"turned sprite's top half", 1.5f, 3.25f, {0, 0, 255}},
      {"turned sprite's bottom half", 1.5f, 2.75f, {255, 255, 255}},
      {"overlap of orders 5 and 1", 0.25f, -3, {0, 255, 0}},
      {"order 1 outside the overlap", 0.75f, -3, {0, 0, 255}},
      {"overlap of two equal orders", -1.4f, -3, {0, 255, 255}},
      {"half transparent red over the background", 1.5f, -1.5f, {153, 51, 76}},
      {"sized sprite inside its half unit", 1.7f, 0, {255, 0, 0}},
      {"sized sprite's surroundings", 1.8f, 0, kBackgroundRgb},
      {"disabled renderer", 0, 3, kBackgroundRgb},
      {"inactive object", 0, -1.5f, kBackgroundRgb},
  };
  for (const Case& c : cases) EXPECT_TRUE(Near(At(rgb, c.x, c.y), c.expected)) << c.what;

  // Steady frames reuse the textures they made.
  long made = h.renderer->spriteCounts().texturesMade;
  // Nothing has moved, so a second frame that makes even one texture means the cache was not used.
  h.Frame();
  EXPECT_EQ(h.renderer->spriteCounts().texturesMade, made);
}

TEST(Renderer, WithoutCameraOnlyTheDefaultBackground) {
  Headless h;
  // The sprite sits where the pixel is read, so black shows that nothing of the world is drawn
  // either.
  h.t.Load([&](eng::Scene& s) { AddSprite(s, Square("#ff0000"), {0, 0}); });
  EXPECT_TRUE(Near(At(h.Frame(), 0, 0), {0, 0, 0}));
}

// The background drawn is that of the camera the game calls main, whichever that is.
TEST(Renderer, DrawsThroughTheMainCamera) {
  Headless h;
  eng::Camera *first = nullptr, *second = nullptr;
  h.t.Load([&](eng::Scene& s) {
    first = AddCamera(s)->GetComponent<eng::Camera>();
    first->backgroundColor = Color::Hex(0xff0000);
    second = AddCamera(s)->GetComponent<eng::Camera>();
    second->backgroundColor = Color::Hex(0x0000ff);
  });
  // The steps build on each other: each change applies to the state the one before left, so their
  // order matters. Of the live cameras the first made is expected to be main, and it takes over
  // again once it is back.
  struct Step {
    const char* what;
    std::function<void()> change;
    eng::Camera** main;
    Rgb background;
  } steps[] = {
      {"both live", [] {}, &first, {255, 0, 0}},
      {"the first deactivated", [&] { first->gameObject()->SetActive(false); }, &second, {0, 0, 255}},
      {"the first back", [&] { first->gameObject()->SetActive(true); }, &first, {255, 0, 0}},
      {"the first disabled", [&] { first->SetEnabled(false); }, &second, {0, 0, 255}},
  };
  for (const Step& step : steps) {
    step.change();
    // The lookup and the drawn background are checked side by side, so the renderer cannot follow
    // a different camera from the one the game is given.
    EXPECT_EQ(eng::Camera::main(&h.t.scene()), *step.main) << step.what;
    EXPECT_TRUE(Near(At(h.Frame(), 0, 0), step.background)) << step.what;
  }
}

TEST(Renderer, DrawsCanvasesOverTheWorldInHierarchyOrder) {
  // The list is shared by the whole file and may hold names from an earlier test.
  gDrawn.clear();
  Headless h;
  h.t.Load([&](eng::Scene& s) {
    AddCamera(s);
    AddSprite(s, Square("#ff0000"), {0, 0});
    eng::GameObject* front = s.CreateObject("Front");
    front->AddComponent<eng::Canvas>();
    Probe* a = AddProbe(s, "A", front->transform(), {270, 480}, {20, 20});
    Probe* a1 = AddProbe(s, "A1", a->transform());
    AddProbe(s, "A1a", a1->transform());
    AddProbe(s, "A2", a->transform());
    Probe* b = AddProbe(s, "B", front->transform());
    AddProbe(s, "B1", b->transform());
    // An inactive object takes its children with it, so neither B nor B1 draws.
    b->gameObject()->SetActive(false);
    Probe* c = AddProbe(s, "C", front->transform());
    // A disabled element skips only its own drawing; its object is still active, so C1 below it
    // does draw.
    c->SetEnabled(false);
    AddProbe(s, "C1", c->transform());
    // Made later, but a negative order puts it behind the world.
    eng::GameObject* back = s.CreateObject("Back");
    back->AddComponent<eng::Canvas>()->sortingOrder = -1;
    AddProbe(s, "Backdrop", back->transform(), {270, 480}, {540, 960}, {0, 1, 0, 1});
  });
  // One frame only, as every further one would add all the names to the list again.
  std::vector<unsigned char> rgb = h.Frame();
  // Canvases go by sorting order, so the backdrop comes first. Within a canvas each parent
  // precedes its children, and a whole branch is finished before the next sibling starts.
  EXPECT_EQ(gDrawn, (std::vector<std::string>{"Backdrop", "A", "A1", "A1a", "A2", "C1"}));
  // A is 20 px wide, so it covers 10 px either side of the middle. The next point lies about 29 px
  // out, beyond A but within the sprite's 48, and the last one is above both.
  EXPECT_TRUE(Near(At(rgb, 0, 0), {255, 255, 255})) << "the front canvas over the sprite";
  EXPECT_TRUE(Near(At(rgb, 0.3f, 0), {255, 0, 0})) << "the sprite over the backdrop";
  EXPECT_TRUE(Near(At(rgb, 0, 2), {0, 255, 0})) << "the backdrop over the background";
}

TEST(Renderer, MirrorsCanvasPicturesByANegativeScale) {
  auto twoTone = TwoTone();
  Headless h;
  h.t.Load([&](eng::Scene& s) {
    AddCamera(s);
    eng::GameObject* canvas = s.CreateObject("Canvas");
    canvas->AddComponent<eng::Canvas>();
    struct Placed {
      float x;
      Vector3 scale;
    };
    // The three are 150 px apart and 96 px wide, so they do not overlap. Each row of the art is
    // the same, so turning it upside down as well must look like mirroring alone.
    for (Placed p : {Placed{120, {1, 1, 1}}, Placed{270, {-1, 1, 1}}, Placed{420, {-1, -1, 1}}}) {
      eng::GameObject* o = s.CreateObject("Picture", canvas->transform());
      o->transform()->SetPosition({p.x, 480, 0});
      o->transform()->SetLocalScale(p.scale);
      auto* img = o->AddComponent<eng::Image>();
      img->sprite = twoTone;
      img->size = {96, 96};
    }
  });
  std::vector<unsigned char> rgb = h.Frame();
  const Rgb white{255, 255, 255}, blue{0, 0, 255};
  // 96 px a unit: each picture's left and right quarter, half a unit either side of its centre.
  for (auto [cx, left, right] : {std::tuple{-150.0f, white, blue}, {0.0f, blue, white}, {150.0f, blue, white}}) {
    // cx counts pixels from the middle of the screen, and dividing by 96 turns it into the units
    // At() takes. 24 px lies halfway between a picture's centre and its edge.
    EXPECT_TRUE(Near(At(rgb, (cx - 24) / 96, 0), left)) << "picture at " << cx;
    EXPECT_TRUE(Near(At(rgb, (cx + 24) / 96, 0), right)) << "picture at " << cx;
  }
}

TEST(Renderer, ACanvasPictureScaledByAnAnimationIsRasterisedOnceWhenAskedTo) {
  auto twoTone = TwoTone();
  Headless h;
  eng::Image* img = nullptr;
  h.t.Load([&](eng::Scene& s) {
    AddCamera(s);
    eng::GameObject* canvas = s.CreateObject("Canvas");
    canvas->AddComponent<eng::Canvas>();
    eng::GameObject* o = s.CreateObject("Leaf", canvas->transform());
    o->transform()->SetPosition({270, 480, 0});
    img = o->AddComponent<eng::Image>();
    img->sprite = twoTone;
    img->size = {192, 192};
  });
  // A leaf narrowing to nothing over a dozen frames, as drawn (a new picture at each width) and
  // stretched from its own size.
  for (bool unscaled : {false, true}) {
    // Image settings and scale carry over between the two passes, so the trace says which pass
    // failed.
    SCOPED_TRACE(unscaled ? "rasterised unscaled" : "rasterised as drawn");
    img->rasteriseUnscaled = unscaled;
    // The first pass leaves the leaf at a thirteenth of its width, so it is put back before the
    // second.
    img->transform()->SetLocalScale({1, 1, 1});
    h.Frame();
    // Counted after a frame at full width, so the texture of the leaf's own size is not among
    // those counted.
    const long made = h.renderer->spriteCounts().texturesMade;
    std::vector<unsigned char> rgb;
    for (int step = 1; step <= 12; step++) {
      // Twelve steps of a thirteenth stop short of zero. The widths fall by nearly 15 px a step,
      // so even rounded up to multiples of 8 they are twelve different sizes: 184, 168, 152 and so
      // on down to 16.
      img->transform()->SetLocalScale({1 - step / 13.0f, 1, 1});
      rgb = h.Frame();
    }
    EXPECT_EQ(h.renderer->spriteCounts().texturesMade - made, unscaled ? 0 : 12);
    // Still the picture, squeezed: white on the left of its middle, blue on the right.
    const float half = 192 / 13.0f / 2 / 96;
    EXPECT_TRUE(Near(At(rgb, -half / 2, 0), {255, 255, 255}));
    EXPECT_TRUE(Near(At(rgb, half / 2, 0), {0, 0, 255}));
  }
}

TEST(Renderer, HeadlessDrawsNothingUntilAScreenshotIsAskedFor) {
  UseDummyDrivers();
  TestEngine t;
  t.engine->AddSystem(std::make_unique<eng::Renderer>(eng::RendererOptions{}));
  t.Load([&](eng::Scene& s) { AddCamera(s); });
  // Frames do run here, so the capture below fails because none was drawn and not because the
  // engine stood still.
  t.Frames(2);
  auto* renderer = t.engine->system<eng::Renderer>();
  std::vector<unsigned char> rgb;
  int w = 0, h = 0;
  EXPECT_FALSE(renderer->CaptureRGB(rgb, w, h)) << "no frame was drawn";
  // A screenshot draws the running scene once, then there is a frame to read.
  fs::path shot = TempPath("late.png");
  // The capture that failed above works after this, because the frame drawn for the file stays
  // readable.
  EXPECT_TRUE(renderer->WriteScreenshot(shot.string()));
  EXPECT_TRUE(fs::exists(shot));
  EXPECT_TRUE(renderer->CaptureRGB(rgb, w, h));
  EXPECT_EQ(w, 540);
  EXPECT_EQ(h, 960);
}

TEST(Renderer, WritesScreenshotsThatLoadBack) {
  UseDummyDrivers();
  fs::path atExit = TempPath("exit.png"), onRequest = TempPath("request.png");
  auto red = Square("#ff0000");  // outlives the renderer: its textures must go first
  // Held by a pointer so that the test can end the engine itself, as one of the two files is
  // written only then.
  auto t = std::make_unique<TestEngine>();
  t->engine->AddSystem(std::make_unique<eng::Renderer>(eng::RendererOptions{.screenshotPath = atExit.string()}));
  t->Load([&](eng::Scene& s) {
    AddCamera(s);
    AddSprite(s, red, {0, 0});
  });
  t->Frames(2);
  ASSERT_TRUE(t->engine->system<eng::Renderer>()->WriteScreenshot(onRequest.string()));
  // Shutting the engine down writes the screenshot named in the options, so this has to come
  // before the files are read.
  t.reset();

  for (const fs::path& file : {onRequest, atExit}) {
    SDL_Surface* loaded = IMG_Load(file.string().c_str());
    ASSERT_NE(loaded, nullptr) << file << ": " << IMG_GetError();
    EXPECT_EQ(loaded->w, 540);
    EXPECT_EQ(loaded->h, 960);
    // The loader picks a format to suit the file, so the surface is converted to the three bytes a
    // pixel that At() expects.
    SDL_Surface* rgb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGB24, 0);
    std::vector<unsigned char> pixels(540u * 960u * 3u);
    // Copied row by row, because a surface's rows may be padded: its pitch can be more than 540 *
    // 3 = 1620 bytes.
    for (int y = 0; y < 960; y++)
      std::copy_n(static_cast<unsigned char*>(rgb->pixels) + y * rgb->pitch, 540 * 3, &pixels[y * 540u * 3u]);
    EXPECT_TRUE(Near(At(pixels, 0, 0), {255, 0, 0})) << file;
    EXPECT_TRUE(Near(At(pixels, 0, 2), kBackgroundRgb)) << file;
    SDL_FreeSurface(rgb);
    SDL_FreeSurface(loaded);
    // Both files are removed as soon as they have been compared, inside the loop.
    fs::remove(file);
  }
}

// ---- The window path, on the dummy video driver ------------------------------------------------

TEST(Renderer, WindowDrawsCapturesAndTogglesFullscreen) {
  UseDummyDrivers();
  TestEngine t;
  // With the dummy driver set, this takes the window path without needing a display.
  t.engine->AddSystem(std::make_unique<eng::Renderer>(eng::RendererOptions{.headless = false}));
  auto* renderer = t.engine->system<eng::Renderer>();
  // Stops here if no window was made, as everything below needs one.
  ASSERT_TRUE(renderer->ok());
  t.Load([&](eng::Scene& s) {
    AddCamera(s);
    AddSprite(s, Square("#ff0000"), {0, 0});
  });
  t.Frames(1);
  std::vector<unsigned char> rgb;
  int w = 0, h = 0;
  ASSERT_TRUE(renderer->CaptureRGB(rgb, w, h));
  EXPECT_EQ(w, 540);
  EXPECT_EQ(h, 960);
  EXPECT_TRUE(Near(At(rgb, 0, 0), {255, 0, 0}));
  EXPECT_TRUE(Near(At(rgb, 0, 2), kBackgroundRgb));

  // The event is zeroed first, so fields that are not set here hold no stray values. The repeat
  // flag is what marks a key that is being held down.
  auto key = [](SDL_Keycode sym, Uint16 mod = KMOD_NONE, Uint8 repeat = 0) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = sym;
    e.key.keysym.mod = mod;
    e.key.repeat = repeat;
    return e;
  };
  struct Step {
    const char* what;
    SDL_Event event;
    bool fullscreen;
  };
  // The fullscreen state carries over from step to step, so each expected value is the state after
  // all events so far. Steps that should do nothing repeat the value before them.
  const Step steps[] = {
      {"F11 goes fullscreen", key(SDLK_F11), true},
      {"a held F11 repeating changes nothing", key(SDLK_F11, KMOD_NONE, 1), true},
      {"Enter alone changes nothing", key(SDLK_RETURN), true},
      {"Alt+Enter goes back", key(SDLK_RETURN, KMOD_LALT), false},
      {"Alt+keypad Enter toggles too", key(SDLK_KP_ENTER, KMOD_RALT), true},
  };
  for (const Step& s : steps) {
    // A pushed event can be read only once the queue has begun its frame, and the renderer looks
    // for its keys in its own BeginFrame(), so the three calls have to keep this order.
    t.context().frameEvents().Push(eng::ToInputEvent(s.event));
    t.context().frameEvents().BeginFrame();  // what the event pump does first thing in a frame
    renderer->BeginFrame();
    EXPECT_EQ(renderer->fullscreen(), s.fullscreen) << s.what;
  }
  // Leaves none of the pushed keys behind in the context's queue.
  t.context().frameEvents().Clear();
}

TEST(Renderer, TheScreenIsCapturedAtTheSizeTheWindowShowsIt) {
  UseDummyDrivers();
  TestEngine t;
  t.engine->AddSystem(std::make_unique<eng::Renderer>(eng::RendererOptions{.headless = false}));
  auto* renderer = t.engine->system<eng::Renderer>();
  ASSERT_TRUE(renderer->ok());
  t.Load([&](eng::Scene& s) {
    AddCamera(s);
    AddSprite(s, Square("#ff0000"), {0, 0});
  });
  // The renderer's window is taken to be the one with id 1, as the test has no other handle to it.
  SDL_Window* window = SDL_GetWindowFromID(1);
  ASSERT_NE(window, nullptr);
  // The view keeps the canvas's 540 : 960. A window of 1280 x 1920 has height for a view 1920 *
  // 540 / 960 = 1080 wide, leaving a bar of 100 px on either side that must not be captured.
  struct Case {
    int windowW, windowH;
    int w, h;  // the view inside the letterbox bars
  } cases[] = {{540, 960, 540, 960}, {1080, 1920, 1080, 1920}, {1280, 1920, 1080, 1920}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.windowW) + "x" + std::to_string(c.windowH));
    SDL_SetWindowSize(window, c.windowW, c.windowH);
    t.Frames(2);
    std::vector<unsigned char> rgb;
    int w = 0, h = 0;
    ASSERT_TRUE(renderer->CaptureScreen(rgb, w, h));
    EXPECT_EQ(w, c.w);
    EXPECT_EQ(h, c.h);
    // The pixel lookup below does not check its index, so a buffer of the wrong length ends the
    // test here.
    ASSERT_EQ(rgb.size(), static_cast<size_t>(w) * h * 3);
    auto pixel = [&](int x, int y) {
      const unsigned char* p = &rgb[(static_cast<size_t>(y) * w + x) * 3];
      return Rgb{p[0], p[1], p[2]};
    };
    EXPECT_TRUE(Near(pixel(w / 2, h / 2), {255, 0, 0})) << "the sprite at the middle";
    EXPECT_TRUE(Near(pixel(1, 1), kBackgroundRgb)) << "the view's corner, not the bar beside it";
    // The frame at the canvas size stays what --screenshot writes.
    ASSERT_TRUE(renderer->CaptureFrame(rgb, w, h));
    EXPECT_EQ(w, 540);
    EXPECT_EQ(h, 960);
  }
}

TEST(Renderer, NoWindowIsOneLogLineAndNoDrawing) {
  // SDL chooses its driver when video starts. If an earlier test in this process has started it,
  // the name set below would have no effect and a window would open after all.
  if (SDL_WasInit(SDL_INIT_VIDEO)) GTEST_SKIP() << "video already started in this process";
  setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
  // Made before the engine and read after it is gone, so lines logged while shutting down are
  // counted too.
  eng::LogCapture log;
  {
    TestEngine t;
    t.engine->AddSystem(std::make_unique<eng::Renderer>(eng::RendererOptions{.headless = false}));
    auto* renderer = t.engine->system<eng::Renderer>();
    EXPECT_FALSE(renderer->ok());
    t.Load([&](eng::Scene& s) { AddCamera(s); });
    t.Frames(1);
    std::vector<unsigned char> rgb;
    int w = 0, h = 0;
    EXPECT_FALSE(renderer->CaptureRGB(rgb, w, h));
  }
  // Puts a working driver back for the tests that run after this one.
  UseDummyDrivers();
  EXPECT_EQ(log.Count("cannot open a window"), 1);
  // Counting line ends catches any other message as well: loading, a frame and a failed capture
  // must all stay quiet after the first report.
  EXPECT_EQ(log.Count("\n"), 1) << log.Text();
}

namespace {

TEST(Renderer, ASpriteThatWrapsShowsItsCutOffPartAtTheOtherEdge) {
  Headless h;
  eng::SpriteRenderer* sprite = nullptr;
  h.t.Load([&](eng::Scene& s) {
    AddCamera(s);
    sprite = AddSprite(s, Square("#ff0000"), {0, 0, 0});
  });
  // 5 * 540 / 960 = 2.8125 units, from a view that reaches 5 units up and down.
  const float edge = 5.0f * 540 / 960;  // the view's half width
  const Rgb red{255, 0, 0};
  // At edge - 0.2 the square reaches 0.3 past the view, so its copy covers 0.3 at the other side.
  // A point 0.1 inside that edge is red, while one 0.4 inside is past the copy and shows the
  // background.
  struct Case {
    const char* what;
    float x;
    bool wraps;
    float probeX;  // a point of the view to look at
    bool red;
  } cases[] = {
      {"over the right edge: its own left part", edge - 0.2f, true, edge - 0.4f, true},
      {"over the right edge: the rest at the left edge", edge - 0.2f, true, -edge + 0.1f, true},
      {"the copy is no wider than the part cut off", edge - 0.2f, true, -edge + 0.4f, false},
      {"over the left edge: the rest at the right edge", -edge + 0.2f, true, edge - 0.1f, true},
      {"inside the view: no copy", 0, true, -edge + 0.1f, false},
      {"not wrapping: cut off", edge - 0.2f, false, -edge + 0.1f, false},
  };
  for (const Case& c : cases) {
    // One sprite serves every case, so position and wrapping are both set each time and nothing is
    // left over from the case before.
    sprite->transform()->SetPosition({c.x, 0, 0});
    sprite->wrapAcrossView = c.wraps;
    Rgb got = At(h.Frame(), c.probeX, 0);
    EXPECT_TRUE(Near(got, c.red ? red : kBackgroundRgb)) << c.what;
  }
}

}  // namespace
