// The end of a run as the worlds show it: the stage pictures' cross-fade, the end-of-run panel and
// its show, and the letterbox bars.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "common/GameFixture.h"
#include "content/Scenes.h"
#include "core/Contract.h"
#include "core/Player.h"
#include "core/Score.h"
#include "platform/core/Camera.h"
#include "platform/core/Resources.h"
#include "platform/core/Time.h"
#include "platform/render/Canvas.h"
#include "platform/render/Image.h"
#include "platform/render/Layout.h"
#include "platform/render/Renderer.h"
#include "platform/render/Sprite.h"
#include "platform/render/Text.h"
#include "platform/store/Store.h"
#include "worlds/ChangeBackground.h"
#include "worlds/DeathShow.h"
#include "worlds/LetterboxFollow.h"

namespace {

using eng::GameObject;
using eng::Ref;


// A small scene for the stage pictures and the end-of-run panel: two stacked images, a hidden
// panel with two text lines, and one ChangeBackground wired to them. The tests drive it through
// the bus of the world it holds and read the results from the raw pointers. The loaded scene owns
// those objects, so the pointers are null until Build has run.
struct PanelWorld {
  GameWorld w;
  ChangeBackground* bg = nullptr;
  eng::Image* first = nullptr;
  eng::Image* second = nullptr;
  GameObject* panel = nullptr;
  eng::Text* scoreLine = nullptr;
  eng::Text* bestLine = nullptr;
  // The language is stored before the scene loads, so it is in place whenever the texts are looked
  // up. The scene's name matters too: the stage pictures and the best score are looked up by it,
  // so a test that needs another world passes its name here.
  void Build(int lang, const std::string& scene = "World1") {
    w.t.store.Set(keys::LangId, lang);
    w.t.Load(
        [&](eng::Scene& s) {
          GameObject* o = s.CreateObject("Background");
          first = s.CreateObject("First", o->transform())->AddComponent<eng::Image>();
          second = s.CreateObject("Second", o->transform())->AddComponent<eng::Image>();
          // Fully transparent to begin with, the state a fade starts from: the first image at 255,
          // the second at 0.
          second->SetColor({1, 1, 1, 0});
          panel = s.CreateObject("Panel");
          scoreLine = s.CreateObject("ScoreLine", panel->transform())->AddComponent<eng::Text>();
          bestLine = s.CreateObject("BestLine", panel->transform())->AddComponent<eng::Text>();
          // Hidden at first, so that finding it active later proves the show-score event opened
          // it.
          panel->SetActive(false);
          bg = o->AddComponent<ChangeBackground>();
          eng::SetField(*bg, "_firstImage", Ref<eng::Image>(first));
          eng::SetField(*bg, "_secondImage", Ref<eng::Image>(second));
          eng::SetField(*bg, "_endGameBackground", Ref<GameObject>(panel));
          eng::SetField(*bg, "_endScore", Ref<eng::Text>(scoreLine));
          eng::SetField(*bg, "_bestScore", Ref<eng::Text>(bestLine));
        },
        scene);
    w.Frames(1);
  }
};

// Stages beside and between the thresholds go first, with 200 frames for a wrongly started fade to
// show itself. The four real thresholds then run one after another on the same scene, so each fade
// also depends on the previous one having left both images ready.
TEST(Panel, StagePicturesCrossFadeAtExactThresholdsOnly) {
  PanelWorld p;
  p.Build(0);
  auto& w = p.w;
  auto* first = p.first;
  auto* second = p.second;
  for (int stage : {70, 99, 101, 150, 399, 401, 5000}) w.bus().SendEnoughPlatforms(stage);
  w.Frames(200);
  EXPECT_EQ(second->sprite, nullptr) << "no threshold, no picture";

  // Each threshold brings its own picture. The fade steps both opacities by 3/255 every 0.04 s,
  // and only the 85th step puts the new picture in front: watched frame by frame, every step
  // takes as long as the others, the swap included.
  const struct {
    int stage;
    int picture;
  } thresholds[] = {{100, 2}, {200, 3}, {300, 4}, {400, 5}};
  for (auto [stage, picture] : thresholds) {
    SCOPED_TRACE("stage " + std::to_string(stage));
    auto want = second->context().resources().Load<eng::Sprite>(paths::StageBackground("World1", picture));
    ASSERT_NE(want, nullptr);
    w.bus().SendEnoughPlatforms(stage);
    EXPECT_EQ(second->sprite, want) << "World1Backgrounds/Background" << picture;
    // If the first image already had this picture, the loop below would end at once and measure
    // nothing.
    ASSERT_NE(first->sprite, want);

    std::vector<std::pair<int, int>> steps;  // the opacities each step shows, in 1/255
    std::vector<long> at;                    // the frame of each step, the swap last
    const long from = w.t.context().time().frameCount();
    const double began = w.t.context().time().time();
    // Rounded, not cut off: 252/255 kept as a float and multiplied back can come out just under
    // 252, and truncation would report 251.
    auto shown = [](eng::Image* i) { return static_cast<int>(std::lround(i->color().a * 255)); };
    // The cap of 400 frames keeps a fade that never ends from hanging the test. 85 steps fit in it
    // at up to 4 frames each, which makes 340.
    while (first->sprite != want && w.t.context().time().frameCount() - from < 400) {
      w.Frames(1);
      if (first->sprite == want) break;
      std::pair<int, int> now{shown(first), shown(second)};
      // Only a change is recorded, as a step lasts several frames. Until the first step the images
      // still show 255 and 0, so that pair is skipped while the list is empty, and the first entry
      // is 252 and 3.
      if (steps.empty() ? now != std::pair{255, 0} : now != steps.back()) {
        steps.push_back(now);
        at.push_back(w.t.context().time().frameCount());
      }
    }
    ASSERT_EQ(first->sprite, want) << "the fade ended";
    at.push_back(w.t.context().time().frameCount());
    std::vector<std::pair<int, int>> expected;
    for (int k = 1; k <= 84; k++) expected.push_back({255 - 3 * k, 3 * k});
    EXPECT_EQ(steps, expected);
    // 84 visible steps and the swap, which is recorded by its frame alone because the loop leaves
    // before noting its opacities.
    ASSERT_EQ(at.size(), 85u);
    const long each = at[0] - from;
    for (size_t k = 1; k < at.size(); k++) EXPECT_EQ(at[k] - at[k - 1], each) << "step " << k + 1;
    EXPECT_GE(w.t.context().time().time() - began, 85 * 0.04 - 1e-6);
    // The swap puts the opacities back to 1 and 0 with the new picture in front. The next
    // threshold's fade starts from exactly this pair.
    EXPECT_EQ(first->color(), (eng::Color{1, 1, 1, 1}));
    EXPECT_EQ(second->color(), (eng::Color{1, 1, 1, 0}));
    EXPECT_EQ(second->sprite, want);
  }
}

// The results are read straight after the event with no frame between, so the panel, the texts and
// the clock must all change while the event is being sent. A missing best score reads as 0, and a
// stored one appears as its text, "12.5" included.
TEST(Panel, TheEndOfRunPanelShowsScoreAndBestAndStopsTheClock) {
  struct Case {
    int lang;
    const char* best;
    const char* scoreText;
    const char* bestText;
  } cases[] = {
      {0, nullptr, "Score 1234", "Best: 0"},
      {0, "5000", "Score 1234", "Best: 5000"},
      {5, "12.5", "スコア 1234", "ベスト: 12.5"},
  };
  for (auto& c : cases) {
    PanelWorld p;
    // The key ends in the name of the scene built on the next line; with another scene name the
    // panel would not find this score.
    if (c.best) p.w.t.store.SetString("BestScoreWorld3", c.best);
    p.Build(c.lang, "World3");
    p.w.bus().SendShowScore(1234);
    EXPECT_TRUE(p.panel->activeSelf());
    EXPECT_EQ(p.w.t.context().time().timeScale(), 0);
    EXPECT_EQ(p.scoreLine->text(), c.scoreText);
    EXPECT_EQ(p.bestLine->text(), c.bestText);
    p.w.t.context().time().SetTimeScale(1);
  }
}

}  // namespace

namespace {

TEST(Panel, AMissingStagePictureLeavesTheBackgroundEmpty) {
  // SDL picks its video driver when video starts, so this has to be set before the renderer is
  // created.
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  GameWorld w;
  auto renderer = std::make_unique<eng::Renderer>(eng::RendererOptions{});
  renderer->SetDrawHeadless(true);
  // The engine takes ownership of the renderer below, so a plain pointer is kept for the capture
  // at the end.
  eng::Renderer* r = renderer.get();
  w.t.engine->AddSystem(std::move(renderer));
  eng::Image* first = nullptr;
  w.t.Load(
      [&](eng::Scene& s) {
        // Three different channel values, so a mixed-up channel order would fail the pixel check
        // as well.
        content::BuildCamera(s, 0, false)->GetComponent<eng::Camera>()->backgroundColor = eng::Color::Hex(0x102030);
        // No "NowhereBackgrounds/..." pictures exist.
        GameObject* background = content::BuildBackdrop(s, paths::StageBackground(s.name(), 1));
        first = background->transform()->Find("FirstImage")->gameObject()->GetComponent<eng::Image>();
        eng::Image* second = content::AddBackdropImage(s, background, "SecondImage", {});
        second->SetColor({1, 1, 1, 0});
        auto* change = background->AddComponent<ChangeBackground>();
        eng::SetField(*change, "_firstImage", Ref<eng::Image>(first));
        eng::SetField(*change, "_secondImage", Ref<eng::Image>(second));
      },
      "Nowhere");
  w.bus().SendEnoughPlatforms(100);
  // Five seconds at 60 frames each, well beyond the 85 × 0.04 = 3.4 s that a fade lasts.
  w.Frames(60 * 5);
  EXPECT_EQ(first->sprite, nullptr);
  EXPECT_EQ(first->color(), (eng::Color{1, 1, 1, 1})) << "the fade ran to its end";
  std::vector<unsigned char> rgb;
  int width = 0, height = 0;
  ASSERT_TRUE(r->CaptureRGB(rgb, width, height));
  // Three bytes a pixel, row after row. In a 100 by 200 capture the middle is (100 × 100 + 50) × 3
  // = 30150. The cast comes before the multiplication so that the product is not computed as an
  // int.
  size_t middle = (static_cast<size_t>(height / 2) * width + width / 2) * 3;
  EXPECT_NEAR(rgb[middle], 0x10, 2) << "the camera's background shows, not a white sheet";
  EXPECT_NEAR(rgb[middle + 1], 0x20, 2);
  EXPECT_NEAR(rgb[middle + 2], 0x30, 2);
}

}  // namespace

namespace {

/// The end-of-run show with a panel of its own: a card placed by an anchor, a shade, a ribbon.
struct Show : ::testing::Test {
  GameWorld w;
  GameObject* character = nullptr;
  GameObject* panel = nullptr;
  GameObject* ribbon = nullptr;
  eng::Anchored* card = nullptr;
  DeathShow* show = nullptr;

  void SetUp() override {
    w.Build([&](eng::Scene& s, content::RunTemplates& t) {
      character = content::BuildCharacter(s, t, {0, 0, 0});
      GameObject* canvas = s.CreateObject("Canvas");
      canvas->AddComponent<eng::Canvas>();
      panel = s.CreateObject("Panel", canvas->transform());
      GameObject* shade = s.CreateObject("Shade", panel->transform());
      shade->AddComponent<eng::Image>()->SetColor({0, 0, 0, 0.5f});
      GameObject* c = s.CreateObject("Card", panel->transform());
      c->AddComponent<eng::Image>();
      // The 20 here is the card's resting height, which the tests compare against to tell a
      // sliding card from one in place.
      card = eng::AnchorTo(c, eng::Anchor::Center, {0, 20});
      ribbon = s.CreateObject("Ribbon", panel->transform());
      // Switched off by itself, not just hidden with its panel, so its own flag tells whether the
      // show turned it on.
      ribbon->SetActive(false);
      panel->SetActive(false);
      show = s.CreateObject("DeathShow")->AddComponent<DeathShow>();
      eng::Set(*show, DeathShow::playerField, character);
      eng::Set(*show, DeathShow::cameraField, eng::Camera::main(&s)->gameObject());
      eng::Set(*show, DeathShow::panelField, panel);
      eng::Set(*show, DeathShow::cardField, card);
      eng::Set(*show, DeathShow::shadeField, shade->GetComponent<eng::Image>());
      eng::Set(*show, DeathShow::newBestRibbonField, ribbon);
    });
  }
  /// The death as the run's behaviours raise it: the player-dead event, then the score's show-score
  /// event, the panel shown and the clock stopped.
  void Die(double score) {
    // Both events go out while the clock still runs. This scene is given no ChangeBackground, so
    // the panel and the clock are then set by hand. From there on, whatever moves has to run on
    // real time.
    w.bus().SendPlayerDead();
    w.bus().SendShowScore(score);
    panel->SetActive(true);
    w.t.context().time().SetTimeScale(0);
  }
};

// Both deaths use the same scene and the same DeathShow, so the second also proves that the first
// show cleaned up after itself.
TEST_F(Show, AHitCharacterFlashesAndFallsBeforeThePanelSlidesInOnRealTime) {
  w.t.store.Set(keys::BestScore(w.scene().name()), "50");
  w.Frames(1);
  struct Case {
    const char* name;
    float y;           // where the character dies
    bool hit;          // in the view: an enemy; below it: a fall
    double score;
    float settleSeconds;
  } cases[] = {
      {"hit by an enemy", 0, true, 40, DeathShow::kPanelAfterHit + DeathShow::kPanelSlide},
      {"fallen out of the view", -6, false, 40, DeathShow::kPanelAfterFall + DeathShow::kPanelSlide},
  };
  for (const Case& c : cases) {
    character->transform()->SetPosition({0, c.y, 0});
    Die(c.score);
    w.Frames(1);
    EXPECT_TRUE(show->showing()) << c.name;
    EXPECT_EQ(show->hit(), c.hit) << c.name;
    EXPECT_EQ(show->fallingCharacter() != nullptr, c.hit) << c.name << ": a stand-in falls only after a hit";
    EXPECT_FALSE(character->activeSelf()) << c.name << ": the character itself is gone as before";
    EXPECT_LT(card->offset.y, -500) << c.name << ": the panel waits below the screen";

    // One frame has already run since the death. The next check therefore falls 3 frames before
    // the settling time and the one after it 2 frames past it, a narrow window that catches a
    // slide ending early or late.
    const int settle = static_cast<int>(c.settleSeconds * 60);
    w.Frames(settle - 4);
    EXPECT_LT(card->offset.y, 19.9f) << c.name << ": still coming in";
    if (c.hit) {
      ASSERT_TRUE(show->fallingCharacter());
      EXPECT_LT(show->fallingCharacter()->transform()->position().y, c.y - 1) << "it fell, with the clock stopped";
    }
    w.Frames(5);
    EXPECT_FLOAT_EQ(card->offset.y, 20) << c.name << ": in place after " << c.settleSeconds << " s";
    EXPECT_FALSE(ribbon->activeSelf()) << c.name << ": 40 does not beat 50";

    // A continuation hides the panel: the show ends and leaves the panel as it was built.
    panel->SetActive(false);
    // The show switched the character off, so it must be back on before the next case moves it and
    // lets it die again.
    character->SetActive(true);
    w.t.context().time().SetTimeScale(1);
    w.Frames(2);
    EXPECT_FALSE(show->showing());
  }
}

TEST_F(Show, ARunThatBeatsTheBestGetsTheRibbonOnceThePanelSettles) {
  w.Frames(1);
  Die(10);  // nothing stored: 10 beats 0
  w.Frames(2);
  EXPECT_TRUE(show->newBest());
  EXPECT_FALSE(ribbon->activeSelf()) << "not before the panel is in place";
  // With the 2 frames above this makes 62, just over a second, which has to cover both the wait
  // and the slide.
  w.Frames(60);
  EXPECT_TRUE(ribbon->activeSelf());
  EXPECT_EQ(w.events.Count("Dead"), 1) << "the show raises nothing of its own";
}

}  // namespace

namespace {

TEST(Letterbox, TheBarsTakeTheStagePicturesEdgeColourAndFollowItsFade) {
  // A picture 90 wide whose middle, from 20 to 70, has another colour, leaving a 20-wide strip of
  // the edge colour on both sides. Averaging the whole picture would give a clearly different
  // result from sampling its edges.
  auto picture = [](const char* edge, const char* middle) {
    std::string svg = std::string("<svg xmlns='http://www.w3.org/2000/svg' width='90' height='160'>") +
                      "<rect width='90' height='160' fill='" + edge + "'/><rect x='20' width='50' height='160' fill='" +
                      middle + "'/></svg>";
    return eng::Sprite::FromMemory(svg, true, edge);
  };
  GameWorld w;
  eng::Image *first = nullptr, *second = nullptr;
  eng::Camera* cam = nullptr;
  w.Build([&](eng::Scene& s, content::RunTemplates&) {
    GameObject* background = content::BuildBackdrop(s, "");
    first = background->transform()->Find("FirstImage")->gameObject()->GetComponent<eng::Image>();
    second = content::AddBackdropImage(s, background, "SecondImage", {});
    cam = eng::Camera::main(&s);
    auto* bars = background->AddComponent<LetterboxFollow>();
    eng::Set(*bars, LetterboxFollow::firstImageField, first);
    eng::Set(*bars, LetterboxFollow::secondImageField, second);
    eng::Set(*bars, LetterboxFollow::cameraField, cam->gameObject());
  });
  w.Frames(1);
  EXPECT_EQ(cam->letterboxColor.a, 0) << "no picture: the bars keep the background colour";

  first->sprite = picture("#102040", "#ffffff");  // a night sky with a bright middle
  w.Frames(1);
  EXPECT_NEAR(cam->letterboxColor.r, 0x10 / 255.0f, 0.02f);
  EXPECT_NEAR(cam->letterboxColor.b, 0x40 / 255.0f, 0.02f) << "the edges, not the bright middle";
  EXPECT_EQ(cam->letterboxColor.a, 1);

  second->sprite = picture("#f04010", "#000000");
  // Only the second image's opacity changes, so it alone sets the mix. At 0.5 the red is midway
  // between 16 and 240, which is 128, or about 0.5.
  second->SetColor({1, 1, 1, 0.5f});
  w.Frames(1);
  EXPECT_NEAR(cam->letterboxColor.r, (0x10 + 0xf0) / 2 / 255.0f, 0.02f) << "halfway through the fade";
}

}  // namespace
