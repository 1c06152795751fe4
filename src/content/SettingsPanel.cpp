// The settings panel: a card that slides up over a shade, under a ribbon title, with the tilt and
// volume sliders, the language buttons (each named in its own language, from the table's header)
// and two links to the game's site.
#include "content/SettingsPanel.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "content/Art.h"
#include "content/Scenes.h"
#include "content/Sounds.h"
#include "content/Templates.h"
#include "core/Contract.h"
#include "core/EventManager.h"
#include "core/Player.h"
#include "frontend/CVSParser.h"
#include "frontend/LanguageCheck.h"
#include "frontend/LanguageMark.h"
#include "frontend/LocalizationText.h"
#include "frontend/Settings.h"
#include "frontend/TextFit.h"
#include "frontend/VolumeIcon.h"
#include "platform/anim/Animator.h"
#include "platform/core/Camera.h"
#include "platform/core/Services.h"
#include "platform/render/Button.h"
#include "platform/render/Canvas.h"
#include "platform/render/Image.h"
#include "platform/render/Layout.h"
#include "platform/render/Slider.h"
#include "platform/render/Text.h"
#include "platform/store/Store.h"

namespace content {
namespace {

using eng::GameObject;

// The game's own pages the link buttons open.
constexpr const char* kSiteUrl = "https://orvanta.example/";
constexpr const char* kPrivacyUrl = "https://orvanta.example/privacy";

constexpr eng::Vector2 kCardSize{480, 760};
constexpr float kCardDrop = 20;  // the card sits this much under the screen's middle
constexpr eng::Vector2 kHeaderSize{360, 78};
constexpr float kCloseSize = 72;
// The close button's centre from the screen's middle: on the card's top-right corner, pulled in
// so it stays on screen and clear of the ribbon's tail.
constexpr eng::Vector2 kClosePosition{kCardSize.x / 2 - 20, kCardSize.y / 2 - kCardDrop - 16};
constexpr float kShadeOpacity = kPanelShadeOpacity;

constexpr float kRowWidth = 408;
constexpr float kBadgeSize = 64;
constexpr float kColumnGap = 14;
constexpr float kSliderWidth = kRowWidth - kBadgeSize - kColumnGap;
constexpr eng::Vector2 kLanguageButton{128, 52};
constexpr int kLanguageColumns = 3;
constexpr float kGap = 10;

GameObject* Child(eng::Scene& s, GameObject* parent, const std::string& name) {
  return s.CreateObject(name, parent->transform());
}

eng::Image* Picture(eng::Scene& s, GameObject* parent, const std::string& name, std::string_view sprite,
                    eng::Vector2 size) {
  auto* img = Child(s, parent, name)->AddComponent<eng::Image>();
  img->sprite = Sprite(*img, sprite);
  img->size = size;
  img->preserveAspect = true;
  img->plainWhenEmpty = false;
  img->raycastTarget = false;
  return img;
}

eng::Text* Label(eng::Scene& s, GameObject* parent, const std::string& name, eng::Vector2 size, int fontSize,
                 eng::Color color, eng::TextAnchor align = eng::TextAnchor::MiddleCenter) {
  auto* t = Child(s, parent, name)->AddComponent<eng::Text>();
  t->size = size;
  t->fontSize = fontSize;
  t->alignment = align;
  t->wrap = false;
  t->raycastTarget = false;
  t->SetColor(color);
  return t;
}

/// A label showing text id `key` in the current language.
eng::Text* LocalizedLabel(eng::Scene& s, GameObject* parent, const std::string& name, std::string_view key,
                          eng::Vector2 size, int fontSize, eng::Color color,
                          eng::TextAnchor align = eng::TextAnchor::MiddleCenter) {
  eng::Text* t = Label(s, parent, name, size, fontSize, color, align);
  eng::Set(*t->gameObject()->AddComponent<LocalizationText>(), LocalizationText::keyField, std::string(key));
  return t;
}

/// A button of `art` at `size` whose click calls `call`.
eng::Button* ButtonOf(eng::Scene& s, GameObject* parent, const std::string& name, std::string_view art,
                      eng::Vector2 size, eng::PersistentCall call) {
  GameObject* o = Child(s, parent, name);
  auto* img = o->AddComponent<eng::Image>();
  img->sprite = Sprite(*img, art);
  img->size = size;
  auto* button = o->AddComponent<eng::Button>();
  button->onClick.persistent.push_back(std::move(call));
  return button;
}

/// A round blue badge carrying a white icon, for the rows' captions.
GameObject* Badge(eng::Scene& s, GameObject* parent, std::string_view icon) {
  eng::Image* badge = Picture(s, parent, "Badge", paths::ui::ButtonRoundBlue, {kBadgeSize, kBadgeSize});
  eng::AnchorTo(Picture(s, badge->gameObject(), "Icon", icon, {42, 42}), eng::Anchor::Center, {0, 2});
  return badge->gameObject();
}

/// A row of a badge and, beside it, a caption over a slider whose changes call `changed`.
eng::Slider* SliderRow(eng::Scene& s, GameObject* parent, const std::string& name, std::string_view icon,
                       std::string_view caption, int captionSize, float minValue, float maxValue,
                       eng::PersistentCall changed) {
  GameObject* row = Child(s, parent, name);
  eng::HorizontalStack(row, {.spacing = kColumnGap});
  Badge(s, row, icon);
  GameObject* column = Child(s, row, "Column");
  eng::VerticalStack(column, {.spacing = 2, .align = eng::Align::Start});
  LocalizedLabel(s, column, "Caption", caption, {kSliderWidth, 34}, captionSize, palette::Ink,
                 eng::TextAnchor::MiddleLeft);
  auto* slider = Child(s, column, "Slider")->AddComponent<eng::Slider>();
  slider->size = {kSliderWidth, 50};
  slider->minValue = minValue;
  slider->maxValue = maxValue;
  slider->trackSprite = Sprite(*slider, paths::ui::SliderTrack);
  slider->fillSprite = Sprite(*slider, paths::ui::SliderFill);
  slider->handleSprite = Sprite(*slider, paths::ui::SliderKnob);
  slider->onValueChanged.push_back(std::move(changed));
  return slider;
}

/// One button per language column of the table, three to a row, each named in its own language.
void LanguageGrid(eng::Scene& s, GameObject* parent, int captionSize, Settings& settings) {
  GameObject* caption = Child(s, parent, "LanguageCaption");
  eng::HorizontalStack(caption, {.spacing = kColumnGap});
  Badge(s, caption, paths::ui::IconGlobe);
  LocalizedLabel(s, caption, "Caption", "ID_LANGUAGE", {kSliderWidth, 40}, captionSize, palette::Ink,
                 eng::TextAnchor::MiddleLeft);

  GameObject* grid = Child(s, parent, "Languages");
  eng::VerticalStack(grid, {.spacing = kGap});
  const std::vector<std::string>& languages = CVSParser::Of(s.engine()).GetAvalibleLanguages();
  // Each name at 24 px, or smaller where a long one needs it.
  const float room = kLanguageButton.x - 18;
  GameObject* row = nullptr;
  auto* mark = grid->AddComponent<LanguageMark>();
  std::vector<eng::Ref<eng::Image>> faces;
  std::vector<eng::Ref<eng::Text>> names;
  for (size_t i = 0; i < languages.size(); i++) {
    if (i % kLanguageColumns == 0) {
      row = Child(s, grid, "Row" + std::to_string(i / kLanguageColumns + 1));
      eng::HorizontalStack(row, {.spacing = kGap});
    }
    const int id = static_cast<int>(i);
    const std::string& name = languages[i];
    eng::Button* button = ButtonOf(s, row, "Language" + std::to_string(id), paths::ui::ButtonBlue, kLanguageButton,
                                   eng::CallTo(settings, Settings::changeLangOp, id));
    eng::Text* label = Label(s, button->gameObject(), "Label", {room, kLanguageButton.y - 8},
                             FittingSize(s.engine().context(), name, 24, room), palette::White);
    label->outline = 2;
    label->outlineColor = palette::WithAlpha(palette::Ink, 0.55f);
    label->SetText(name);
    eng::AnchorTo(label, eng::Anchor::Center, {0, 2});
    faces.emplace_back(button->gameObject()->GetComponent<eng::Image>());
    names.emplace_back(label);
  }
  eng::Set(*mark, LanguageMark::facesField, faces);
  eng::Set(*mark, LanguageMark::namesField, names);
  eng::Set(*mark, LanguageMark::inUseColorField, palette::Ink);
  eng::Set(*mark, LanguageMark::colorField, palette::White);
}

/// A link button: the link icon and a caption, opening `url`.
constexpr eng::Vector2 kLinkButton{(kRowWidth - kGap) / 2, 60};
constexpr float kLinkCaptionWidth = kLinkButton.x - 58;

void LinkButton(eng::Scene& s, GameObject* parent, const std::string& name, std::string_view caption,
                int captionSize, const char* url, Settings& settings) {
  const eng::Vector2 size = kLinkButton;
  eng::Button* button = ButtonOf(s, parent, name, paths::ui::Button, size, eng::CallTo(settings, Settings::toSocialOp, std::string(url)));
  GameObject* content = Child(s, button->gameObject(), "Content");
  eng::HorizontalStack(content, {.spacing = 6});
  eng::AnchorTo(content, eng::Anchor::Center, {0, 3});
  Picture(s, content, "Icon", paths::ui::IconLink, {32, 32});
  eng::Text* label = LocalizedLabel(s, content, "Caption", caption, {kLinkCaptionWidth, 40}, captionSize, palette::White);
  label->outline = 2;
  label->outlineColor = palette::WithAlpha(palette::Ink, 0.55f);
}

}  // namespace

GameObject* BuildSettingsPanel(eng::Scene& s) {
  GameObject* panel = s.CreateTemplate("SettingsPanel");
  eng::Fill(panel);
  auto* settings = panel->AddComponent<Settings>();

  // Over whatever the panel opens on: a shade that also keeps presses from reaching it.
  GameObject* shade = Child(s, panel, "Shade");
  shade->AddComponent<eng::Image>()->SetColor(palette::WithAlpha(palette::Dusk, kShadeOpacity));
  eng::Fill(shade);

  // What slides: the card, placed in the middle of the screen by its own (unanchored) origin.
  GameObject* slide = Child(s, panel, "Slide");
  eng::Image* card = Picture(s, slide, "Card", paths::ui::PanelTall, kCardSize);
  card->preserveAspect = false;
  card->raycastTarget = true;
  eng::AnchorTo(card, eng::Anchor::Center, {0, -kCardDrop});
  eng::VerticalStack(card, {.spacing = 20, .padding = {.top = 62, .bottom = 36}, .justify = eng::Align::Center});

  eng::Image* header = Picture(s, card->gameObject(), "Header", paths::ui::Header, kHeaderSize);
  header->preserveAspect = false;
  eng::AnchorTo(header, eng::Anchor::Top, eng::Anchor::Center, {0, -6});
  const float titleWidth = kHeaderSize.x - 110;
  eng::Text* title = LocalizedLabel(s, header->gameObject(), "Title", "ID_SETTINGS", {titleWidth, 46},
                                    FitEveryLanguage(s, {"ID_SETTINGS"}, 32, titleWidth), palette::White);
  title->outline = 2;
  title->outlineColor = palette::WithAlpha(palette::Ink, 0.6f);
  eng::AnchorTo(title, eng::Anchor::Center, {0, 8});

  GameObject* body = card->gameObject();
  const int captionSize = FitEveryLanguage(s, {"ID_SENSITIVITY", "ID_VOLUME", "ID_LANGUAGE"}, 26, kSliderWidth);
  eng::Slider* tilt = SliderRow(s, body, "Sensitivity", paths::ui::IconTilt, "ID_SENSITIVITY", captionSize,
                                Player::minAccelerationSpeed,
                                Player::maxAccelerationSpeed, eng::CallTo(*settings, Settings::changeAccelerationSpeedOp));
  eng::Slider* volume =
      SliderRow(s, body, "Volume", paths::ui::IconSound, "ID_VOLUME", captionSize, 0, 1, eng::CallTo(*settings, Settings::changeVolumeOp));
  // The volume row: its badge's icon, beside the column that holds the slider.
  eng::Transform* volumeRow = volume->transform()->parent()->parent();
  auto* volumeIcon = volumeRow->gameObject()->AddComponent<VolumeIcon>();
  eng::Set(*volumeIcon, VolumeIcon::sliderField, volume);
  eng::Set(*volumeIcon, VolumeIcon::iconField,
           volumeRow->Find("Badge")->Find("Icon")->gameObject()->GetComponent<eng::Image>());
  tilt->SetValueWithoutNotify(Settings::defaultAccelerationSpeed);
  volume->SetValueWithoutNotify(Settings::defaultVolume);
  eng::Set(*settings, Settings::accelerationSpeedSliderField, tilt);
  eng::Set(*settings, Settings::volumeSliderField, volume);

  LanguageGrid(s, body, captionSize, *settings);

  GameObject* links = Child(s, body, "Links");
  eng::HorizontalStack(links, {.spacing = kGap});
  const int linkSize = FitEveryLanguage(s, {"ID_WEBSITE", "ID_PRIVACY"}, 24, kLinkCaptionWidth);
  LinkButton(s, links, "Website", "ID_WEBSITE", linkSize, kSiteUrl, *settings);
  LinkButton(s, links, "Privacy", "ID_PRIVACY", linkSize, kPrivacyUrl, *settings);

  // The close button belongs to the panel itself (the menu finds it there) and rides with the card.
  GameObject* close = Child(s, panel, std::string(objects::CloseButton));
  auto* closeImg = close->AddComponent<eng::Image>();
  closeImg->sprite = Sprite(*closeImg, paths::ui::ButtonRoundRed);
  closeImg->size = {kCloseSize, kCloseSize};
  close->AddComponent<eng::Button>();
  close->transform()->SetLocalPosition({kClosePosition.x, kClosePosition.y, 0});
  eng::AnchorTo(Picture(s, close, "Icon", paths::ui::IconClose, {40, 40}), eng::Anchor::Center, {0, 2});

  panel->AddComponent<eng::Animator>()->controller = RisingPanelAnimations(kClosePosition.y);
  return panel;
}

}  // namespace content

namespace content {

void BuildSettingsPreview(eng::Scene& s) {
  s.CreateObject("LanguageCheck")->AddComponent<LanguageCheck>();
  AddSoundManager(s);
  BuildCamera(s, 0, false)->GetComponent<eng::Camera>()->backgroundColor = palette::Daylight;
  BuildBackdrop(s, paths::StageBackground(scenes::World1, 1));
  GameObject* canvas = BuildCanvas(s);
  GameObject* panel = s.Instantiate(*BuildSettingsPanel(s));
  panel->transform()->SetParent(canvas->transform(), false);
}

}  // namespace content
