// The settings panel and Main: what the sliders show and store, how the volume reaches the sounds
// of this scene and the next, the language buttons, the links, and what a bad stored value does.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <variant>

#include "common/GameFixture.h"
#include "content/Content.h"
#include "content/Scenes.h"
#include "content/SettingsPanel.h"
#include "content/Sounds.h"
#include "core/Contract.h"
#include "core/Player.h"
#include "frontend/CVSParser.h"
#include "frontend/LocalizationText.h"
#include "frontend/Main.h"
#include "frontend/Settings.h"
#include "frontend/SoundManager.h"
#include "platform/core/InputState.h"
#include "platform/core/Time.h"
#include "platform/input/Device.h"
#include "platform/physics/Physics.h"
#include "platform/render/Button.h"
#include "platform/render/Canvas.h"
#include "platform/render/Slider.h"
#include "platform/render/Text.h"
#include "platform/store/Store.h"
#include "play/Autoplay.h"
#include "play/Systems.h"

namespace {

using eng::GameObject;

// Follows a slash-separated path of child names, one Find per segment: "Slide/Card" looks up Slide
// under the root, then Card under Slide. An empty path gives the root itself and a missing segment
// gives null. Callers that dereference the result at once rely on the path matching the panel's
// layout.
GameObject* Descendant(GameObject* root, std::string_view path) {
  eng::Transform* t = root->transform();
  while (t && !path.empty()) {
    const size_t slash = path.find('/');
    t = t->Find(path.substr(0, slash));
    // With no slash left, npos + 1 would wrap to 0 and the last segment would be looked up again,
    // so the rest is set to empty to end the loop.
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return t ? t->gameObject() : nullptr;
}

/// A scene as the menu has it with the settings panel open: the canvas with the panel on it, the
/// scene's sounds, and the character (which reads the tilt sensitivity).
struct PanelScene {
  GameWorld w;
  // These three pointers are null until Open() has run, and the helpers below go through them
  // without a check.
  GameObject* panel = nullptr;
  GameObject* sounds = nullptr;
  GameObject* character = nullptr;

  // A test that needs a stored value writes it to w.t.store before calling this, so that the
  // panel, the sounds and the character find it as they start.
  void Open() {
    w.Build([&](eng::Scene& s, content::RunTemplates& t) {
      sounds = content::AddSoundManager(s);
      GameObject* canvas = s.CreateObject(std::string(objects::Canvas));
      canvas->AddComponent<eng::Canvas>();
      panel = s.Instantiate(*content::BuildSettingsPanel(s));
      panel->transform()->SetParent(canvas->transform(), false);
      content::PlaceCopy(s, t.help, {0, -1, 0});
      character = content::BuildCharacter(s, t, {0, 0, 0});
    });
    w.Frames(1);
  }
  eng::Slider* SliderOf(const char* row) {
    return Descendant(panel, std::string("Slide/Card/") + row + "/Column/Slider")->GetComponent<eng::Slider>();
  }
  eng::Slider* Tilt() { return SliderOf("Sensitivity"); }
  eng::Slider* Volume() { return SliderOf("Volume"); }
  eng::Button* ButtonAt(std::string_view path) { return Descendant(panel, path)->GetComponent<eng::Button>(); }
  // Looks through `sounds`, so once a test points that at a later scene's object, this and
  // Sources() describe the new scene.
  SoundManager* Manager() { return sounds->GetComponent<SoundManager>(); }
  /// The music and every named sound.
  std::vector<eng::AudioSource*> Sources() {
    // The music's source sits on the manager's own object and each named sound's on a child of it,
    // so the list holds the parent first and then the children.
    std::vector<eng::AudioSource*> out{sounds->GetComponent<eng::AudioSource>()};
    for (eng::Transform* c : sounds->transform()->children()) out.push_back(c->gameObject()->GetComponent<eng::AudioSource>());
    return out;
  }
};

TEST(SettingsPanel, OnAFirstStartTheSlidersShowTheDefaultsAndNothingIsStored) {
  PanelScene p;
  p.Open();
  EXPECT_FLOAT_EQ(p.Tilt()->value(), 0.25f);
  EXPECT_FLOAT_EQ(p.Volume()->value(), 0.2f);
  EXPECT_FLOAT_EQ(p.Manager()->volume(), 0.2f);
  // Showing a default must not store it. Stored sensitivities are scaled by 30 (0.5 gives 15 in
  // the table further down), so a stored 0.25 would turn the player's 25 into 7.5.
  EXPECT_FALSE(p.w.t.store.HasKey(keys::AccelerationSpeed));
  EXPECT_FALSE(p.w.t.store.HasKey(keys::Volume));
  EXPECT_FLOAT_EQ(p.character->GetComponent<Player>()->accelerationSpeed(), 25) << "the player's own default";
}

// The panel shows the language in use (its button in the warm face) and a struck-out speaker
// while the volume is 0, following each change.
TEST(SettingsPanel, MarksTheLanguageInUseAndShowsSilenceOnTheVolumeIcon) {
  PanelScene p;
  p.w.t.store.Set(keys::LangId, 2);
  p.Open();
  p.w.Frames(1);
  // Buttons are numbered from 0 and rows from 1, three to a row: language 2 is in Row1 (2 / 3 + 1)
  // and language 6 in Row3. An image with no sprite gives an empty name.
  auto faceOf = [&](int language) {
    const std::string row = "Row" + std::to_string(language / 3 + 1);
    auto* image = Descendant(p.panel, "Slide/Card/Languages/" + row + "/Language" + std::to_string(language))
                      ->GetComponent<eng::Image>();
    return image->sprite ? image->sprite->name() : std::string();
  };
  EXPECT_NE(faceOf(2), faceOf(0)) << "Deutsch, in use, stands out";
  // Two languages not in use must look alike; otherwise the difference above could come from each
  // button having a face of its own.
  EXPECT_EQ(faceOf(0), faceOf(1));
  // Both faces are kept before the click, so the checks after it can tell that they changed places
  // without naming any sprite.
  const std::string inUse = faceOf(2), other = faceOf(0);
  p.ButtonAt("Slide/Card/Languages/Row3/Language6")->Click();
  p.w.Frames(1);
  EXPECT_EQ(faceOf(6), inUse);
  EXPECT_EQ(faceOf(2), other);

  auto icon = [&] {
    auto* image = Descendant(p.panel, "Slide/Card/Volume/Badge/Icon")->GetComponent<eng::Image>();
    return image->sprite ? image->sprite->name() : std::string();
  };
  const std::string sounding = icon();
  p.Volume()->SetValue(0);
  p.w.Frames(1);
  const std::string silent = icon();
  EXPECT_NE(silent, sounding);
  // A missing sprite would also differ from the sounding icon, so the name must not be empty
  // either.
  EXPECT_FALSE(silent.empty());
  // 0.3 is not the 0.2 the panel opened with, so the icon has to come back because the volume is
  // above 0, not because it returned to its starting value.
  p.Volume()->SetValue(0.3f);
  p.w.Frames(1);
  EXPECT_EQ(icon(), sounding);
}

TEST(SettingsPanel, MovingTheTiltSliderStoresItForTheNextRun) {
  PanelScene p;
  p.Open();
  // No frame is run between the change and the checks, so the change itself has to do the storing.
  p.Tilt()->SetValue(0.5f);
  EXPECT_FLOAT_EQ(p.w.t.store.Get(keys::AccelerationSpeed), 0.5f);
  EXPECT_FLOAT_EQ(p.character->GetComponent<Player>()->accelerationSpeed(), 25) << "taken when a run starts";
  EXPECT_FALSE(p.w.t.store.HasKey(keys::Volume));
}

TEST(SettingsPanel, VolumeZeroSilencesEverySourceHereAndInTheNextScene) {
  PanelScene p;
  p.Open();
  p.Volume()->SetValue(0);
  // The fallback of -1 tells a stored 0 from a missing key.
  EXPECT_FLOAT_EQ(p.w.t.store.Get(keys::Volume, -1.0f), 0);
  for (eng::AudioSource* a : p.Sources()) EXPECT_EQ(a->volume, 0) << a->gameObject()->name;
  // Raising the volume again shows that the sources were turned down and still follow the slider;
  // the last SetValue then leaves 0 in the store for the next scene.
  p.Volume()->SetValue(0.7f);
  for (eng::AudioSource* a : p.Sources()) EXPECT_FLOAT_EQ(a->volume, 0.7f) << a->gameObject()->name;
  p.Volume()->SetValue(0);

  // The store belongs to the test engine and outlives the scene, which is how the 0 gets across.
  // `sounds` is pointed at the new manager, while `panel` and `character` still name the previous
  // scene's objects and are not used past here.
  p.w.t.Load([&](eng::Scene& s) { p.sounds = content::AddSoundManager(s); }, "Next");
  p.w.Frames(1);
  EXPECT_EQ(p.Manager()->volume(), 0);
  for (eng::AudioSource* a : p.Sources()) EXPECT_EQ(a->volume, 0) << a->gameObject()->name << " in the next scene";
}

TEST(SettingsPanel, ALanguageButtonStoresItsColumnAndRelabelsAtOnce) {
  PanelScene p;
  p.Open();
  const auto& languages = CVSParser::Of(*p.w.t.engine).GetAvalibleLanguages();
  // The count fixes the layout the loop walks: languages 0 to 8 fill Row1 to Row3, and 9 and 10
  // stand in Row4.
  ASSERT_EQ(languages.size(), 11u);
  for (size_t i = 0; i < languages.size(); i++) {
    GameObject* label = Descendant(p.panel, "Slide/Card/Languages/Row" + std::to_string(i / 3 + 1) + "/Language" +
                                              std::to_string(i) + "/Label");
    ASSERT_NE(label, nullptr) << languages[i];
    EXPECT_EQ(label->GetComponent<eng::Text>()->text(), languages[i]) << "each language in its own name";
  }
  eng::Text* title = Descendant(p.panel, "Slide/Card/Header/Title")->GetComponent<eng::Text>();
  EXPECT_EQ(title->text(), CVSParser::Of(*p.w.t.engine).GetTextFromId("ID_SETTINGS", 0));
  // The ids take in the last column and end on 0, so going back to the first language is tested as
  // a real change. For 10 the path is Row4/Language10.
  for (int id : {5, 10, 0}) {
    p.ButtonAt("Slide/Card/Languages/Row" + std::to_string(id / 3 + 1) + "/Language" + std::to_string(id))->Click();
    EXPECT_EQ(p.w.t.store.Get(keys::LangId, -1), id);
    // Read straight after the click with no frame in between: the caption has to change within the
    // click.
    EXPECT_EQ(title->text(), CVSParser::Of(*p.w.t.engine).GetTextFromId("ID_SETTINGS", id));
    // Two empty texts would pass the comparison above, so the title must also hold something.
    EXPECT_FALSE(title->text().empty());
  }
}

TEST(SettingsPanel, EveryCaptionHasATextInEveryLanguage) {
  PanelScene p;
  p.Open();
  std::vector<LocalizationText*> captions;
  p.w.scene().FindObjectsOfType(captions);
  // Without a lower bound, a scene in which no caption was found would pass the loops below
  // without checking anything.
  ASSERT_GE(captions.size(), 6u);
  const int languages = static_cast<int>(CVSParser::Of(*p.w.t.engine).GetAvalibleLanguages().size());
  for (LocalizationText* caption : captions)
    for (int i = 0; i < languages; i++) EXPECT_FALSE(CVSParser::Of(*p.w.t.engine).GetTextFromId(caption->key, i).empty()) << caption->key << " in " << i;
}

TEST(SettingsPanel, TheLinksOpenTheGamesSiteAndNothingButWebAddresses) {
  PanelScene p;
  p.Open();
  p.ButtonAt("Slide/Card/Links/Website")->Click();
  p.ButtonAt("Slide/Card/Links/Privacy")->Click();
  // An assert, not an expectation, because the lines below index the first two entries.
  ASSERT_EQ(p.w.t.opener.opened.size(), 2u);
  for (const std::string& url : p.w.t.opener.opened) EXPECT_EQ(url.rfind("https://", 0), 0u) << url;
  EXPECT_NE(p.w.t.opener.opened[0], p.w.t.opener.opened[1]);
  Settings* settings = p.panel->GetComponent<Settings>();
  // Called directly, past the buttons, so the refusal cannot depend on which addresses the buttons
  // carry. The count must stay at the two opened above.
  for (const char* url : {"file:///etc/passwd", "javascript:alert(1)", ""}) settings->ToSocial(url);
  EXPECT_EQ(p.w.t.opener.opened.size(), 2u);
}

TEST(SettingsPanel, ShowMenuBringsThePanelIntoViewAndHideMenuTakesItOut) {
  PanelScene p;
  p.Open();
  auto* animator = p.panel->GetComponent<eng::Animator>();
  GameObject* card = Descendant(p.panel, "Slide/Card");
  GameObject* close = Descendant(p.panel, std::string(objects::CloseButton));
  ASSERT_NE(close->GetComponent<eng::Button>(), nullptr);
  // The whole rectangle has to lie within 540 by 960, and the object has to be active as well:
  // with x = 500 and w = 60 the right edge is 560, which counts as off screen.
  auto onScreen = [](GameObject* o) {
    eng::UiRect r = o->GetComponent<eng::UiElement>()->rect();
    return o->activeInHierarchy() && r.x >= 0 && r.y >= 0 && r.x + r.w <= 540 && r.y + r.h <= 960;
  };
  p.w.Frames(30);
  EXPECT_TRUE(onScreen(card));
  EXPECT_TRUE(onScreen(close));
  animator->Play(anims::HideMenu);
  p.w.Frames(30);
  EXPECT_FALSE(card->activeInHierarchy());
  EXPECT_FALSE(close->activeInHierarchy());
  EXPECT_FALSE(Descendant(p.panel, "Shade")->activeInHierarchy()) << "nothing left to catch a press";
  // Played on the same animator that hid the panel, so hiding has to leave the panel able to run a
  // clip and bring the card and the close button back.
  animator->Play(anims::ShowMenu);
  p.w.Frames(30);
  EXPECT_TRUE(onScreen(card));
  EXPECT_TRUE(onScreen(close));
}

// A stored value the sliders could not have written (out of range, not finite, another type) is
// shown held to the slider's range or as absent, and reaches neither the mixer nor the character's
// body as it is.
TEST(SettingsBadInput, StoredValuesAreHeldToTheSlidersRanges) {
  using Stored = std::variant<std::monostate, float, int, std::string>;  // monostate: nothing stored
  constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
  constexpr float kInf = std::numeric_limits<float>::infinity();
  // The two expected numbers differ for the sensitivity, where the value is first held to 0.05..1
  // and then multiplied by 30: 9 is held to 1 and gives 30, and 0 is held to 0.05 and gives 1.5. A
  // value taken as absent shows 0.25 and leaves the player's own 25. An int under a float key is
  // not converted: the volume stored as int 1 gives 0.2, not 1.
  struct Case {
    std::string_view key;
    Stored stored;
    float shown;  // on the slider
    float used;   // the manager's volume, or the player's tilt factor
  } cases[] = {
      {keys::Volume.name, 0.6f, 0.6f, 0.6f},
      {keys::Volume.name, 3.0f, 1, 1},
      {keys::Volume.name, -2.0f, 0, 0},
      {keys::Volume.name, kNaN, 0.2f, 0.2f},
      {keys::Volume.name, kInf, 0.2f, 0.2f},
      {keys::Volume.name, -kInf, 0.2f, 0.2f},
      {keys::Volume.name, 3e38f, 1, 1},
      {keys::Volume.name, std::monostate{}, 0.2f, 0.2f},
      {keys::Volume.name, 1, 0.2f, 0.2f},
      {keys::Volume.name, std::string("loud"), 0.2f, 0.2f},
      {keys::AccelerationSpeed.name, 0.5f, 0.5f, 15},
      {keys::AccelerationSpeed.name, 9.0f, 1, 30},
      {keys::AccelerationSpeed.name, -1.0f, 0.05f, 1.5f},
      {keys::AccelerationSpeed.name, 0.0f, 0.05f, 1.5f},
      {keys::AccelerationSpeed.name, kNaN, 0.25f, 25},
      {keys::AccelerationSpeed.name, 3e38f, 1, 30},
      {keys::AccelerationSpeed.name, -3e38f, 0.05f, 1.5f},
      {keys::AccelerationSpeed.name, kInf, 0.25f, 25},
      {keys::AccelerationSpeed.name, -kInf, 0.25f, 25},
      {keys::AccelerationSpeed.name, std::monostate{}, 0.25f, 25},
      {keys::AccelerationSpeed.name, 2, 0.25f, 25},
      {keys::AccelerationSpeed.name, std::string("fast"), 0.25f, 25},
  };
  for (const Case& c : cases) {
    // A fresh world for each case, so no stored value carries over into the next.
    PanelScene scene;
    eng::Store& store = scene.w.t.store;
    // Writes by the type of the value and the plain key name, which lets an int or a string land
    // under a key that normally holds a float. For monostate no branch applies and the key stays
    // absent.
    std::visit(
        [&](const auto& v) {
          using T = std::decay_t<decltype(v)>;
          if constexpr (std::is_same_v<T, float>) store.SetFloat(c.key, v);
          else if constexpr (std::is_same_v<T, int>) store.SetInt(c.key, v);
          else if constexpr (std::is_same_v<T, std::string>) store.SetString(c.key, v);
        },
        c.stored);
    scene.Open();
    const bool volume = c.key == keys::Volume.name;
    // The index comes from the address of `c`, so the loop has to bind a reference to the array
    // element; a copy would have no place in the array.
    const std::string what = std::string(c.key) + " case " + std::to_string(&c - cases);
    EXPECT_FLOAT_EQ((volume ? scene.Volume() : scene.Tilt())->value(), c.shown) << what;
    if (volume) {
      EXPECT_FLOAT_EQ(scene.Manager()->volume(), c.used) << what;
      for (eng::AudioSource* a : scene.Sources()) EXPECT_FLOAT_EQ(a->volume, c.used) << what;
    } else {
      EXPECT_FLOAT_EQ(scene.character->GetComponent<Player>()->accelerationSpeed(), c.used) << what;
      // A tilt of 0.4 should give a sideways speed of 0.4 times the factor: with 0.5 stored the
      // factor is 15 and the speed 6.
      scene.w.t.context().input().SetTilt(0.4f);
      scene.w.Frames(2);
      const float vx = scene.character->GetComponent<eng::Rigidbody2D>()->velocity().x;
      // Multiplying a stored 3e38 by 30 would overflow a float to infinity, so the value has to be
      // held to its range before it is scaled.
      EXPECT_TRUE(std::isfinite(vx)) << what;
      EXPECT_NEAR(vx, 0.4f * c.used, 1e-3f) << what;
      scene.w.t.context().input().SetTilt(0);
    }
    // Only shown: the stored value stays as it was until the player moves the slider.
    std::visit(
        [&](const auto& v) {
          using T = std::decay_t<decltype(v)>;
          // Read back with the getter that matches the type written. NaN is set apart because it
          // compares unequal even to itself, whereas an infinity can be compared as usual.
          if constexpr (std::is_same_v<T, float>) {
            // The store itself drops a NaN (the key stays absent); anything else stays as written.
            if (std::isnan(v)) EXPECT_FALSE(store.HasKey(c.key)) << what;
            else EXPECT_EQ(store.GetFloat(c.key), v) << what;
          } else if constexpr (std::is_same_v<T, int>) {
            EXPECT_EQ(store.GetInt(c.key), v) << what;
          } else if constexpr (std::is_same_v<T, std::string>) {
            EXPECT_EQ(store.GetString(c.key), v) << what;
          } else {
            EXPECT_FALSE(store.HasKey(c.key)) << what;
          }
        },
        c.stored);
  }
}

// The bot steers by the tilt factor the character really has: a huge stored sensitivity once made
// it steer by an infinite factor, so every tilt it gave was 0 and it bounced on the spot.
TEST(SettingsBadInput, TheBotStillClimbsWhateverSensitivityIsStored) {
  using Stored = std::variant<std::monostate, float, std::string>;
  // One case each for nothing stored, a finite value whose scaling would overflow, an infinity and
  // a value of the wrong type.
  const Stored cases[] = {std::monostate{}, 3e38f, std::numeric_limits<float>::infinity(), std::string("fast")};
  for (const Stored& stored : cases) {
    const std::string what = "case " + std::to_string(&stored - cases);
    TestEngine t;
    // At most one of these two lines applies; for monostate both get_if calls give null and the
    // store is left alone. Both come before the scene is loaded, since that is when the character
    // is built.
    if (auto* f = std::get_if<float>(&stored)) t.store.Set(keys::AccelerationSpeed, *f);
    if (auto* text = std::get_if<std::string>(&stored)) t.store.SetString(keys::AccelerationSpeed.name, *text);
    play::InstallSystems(*t.engine, {});
    play::Autoplay::Install(*t.engine);
    content::RegisterScenes(*t.engine);
    ASSERT_TRUE(t.engine->LoadSceneNow(scenes::World1));
    // 600 frames, which the message below counts as ten seconds at 60 a second.
    t.Frames(10 * 60);
    // The scene builds its own character, so it is found by tag instead of being kept from a
    // builder as in PanelScene.
    GameObject* character = t.scene().FindWithTag(tags::Player);
    ASSERT_NE(character, nullptr) << what;
    EXPECT_GT(character->transform()->position().y, 15) << what << ": ten seconds of climbing";
  }
}

// Each setting starts away from the value expected at the end (shield 1, time scale 0.65, frame
// rate 30, sleep timeout 0), so a check can pass only if loading the scene with Main changed it.
TEST(Main, DropsAHeldLifeShieldAndFixesTheApplicationSettings) {
  TestEngine t;
  t.store.Set(keys::LifeShield, 1);
  t.context().time().SetTimeScale(0.65f);
  eng::Application::Of(t.engine->context()).SetTargetFrameRate(30);
  eng::Application::Of(t.engine->context()).SetSleepTimeout(0);
  t.Load([](eng::Scene& s) { s.CreateObject("Main")->AddComponent<Main>(); });
  // Main has to write a 0: if the key were removed instead, the fallback of -1 would come back and
  // fail this.
  EXPECT_EQ(t.store.Get(keys::LifeShield, -1), 0);
  EXPECT_EQ(t.context().time().timeScale(), 1);
  EXPECT_EQ(eng::Application::Of(t.engine->context()).targetFrameRate(), 60);
  EXPECT_EQ(eng::Application::Of(t.engine->context()).sleepTimeout(), -1);
}

}  // namespace
