// The progression's share of the scenes: in a run the achievements and their unlock banner, the
// quest lines under the score, the crystal balance and the worn skin; in the menu the achievement
// cards and the shop.
#include "content/Progression.h"

#include <algorithm>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "content/Art.h"
#include "content/Scenes.h"
#include "content/Templates.h"
#include "core/Contract.h"
#include "core/DestroyObject.h"
#include "core/EventManager.h"
#include "frontend/CVSParser.h"
#include "frontend/HiddenWhileWatching.h"
#include "frontend/LanguageCheck.h"
#include "frontend/LocalizationText.h"
#include "frontend/PressLater.h"
#include "frontend/SameSizeLines.h"
#include "platform/anim/Animator.h"
#include "platform/core/Camera.h"
#include "platform/core/Log.h"
#include "platform/core/Services.h"
#include "platform/core/Time.h"
#include "platform/render/Button.h"
#include "platform/render/Canvas.h"
#include "platform/render/Image.h"
#include "platform/render/Layout.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/Text.h"
#include "platform/store/Store.h"
#include "progression/Achievements.h"
#include "progression/AchievementsMenu.h"
#include "progression/AddCrystal.h"
#include "progression/ChangeSkin.h"
#include "progression/CrystalBalance.h"
#include "progression/GameServiceAchievements.h"
#include "progression/IsPurchasedSkin.h"
#include "progression/MiniQuests.h"
#include "progression/Shop.h"
#include "progression/ShopNotice.h"
#include "progression/SkinPrice.h"
#include "services/AppServicesController.h"
#include "services/InitGameServices.h"
#include "services/Share.h"
#include "services/ShowServiceAchievements.h"

namespace content {
namespace {

using eng::Vector2;
using P = eng::AnimProperty;

constexpr int kQuestLines = 3;
// From 15 px in from the left edge to 16 px short of the crystal count's icon.
constexpr float kQuestLineWidth = 355;

/// The banner pops up, stays a while and shrinks away; the end of its clip removes it.
std::shared_ptr<const eng::AnimatorController> BannerController() {
  static const auto c = [] {
    auto a = std::make_shared<eng::AnimatorController>();
    std::vector<eng::Keyframe> scale{{0, 0.2f}, {0.22f, 1.08f}, {0.32f, 1}, {2.8f, 1}, {3.1f, 0}};
    a->states.push_back({"Unlock", 3.1f, false,
                         {{"", P::ScaleX, scale}, {"", P::ScaleY, scale}},
                         {{3.1f, std::string(DestroyObject::fOp.name), {}}}});
    a->defaultState = "Unlock";
    return a;
  }();
  return c;
}

/// The unlock banner's template: a card across the top of the screen with the achievement's
/// picture ("AchievementImage") and the words that it was unlocked.
GameObject* UnlockBannerTemplate(eng::Scene& s) {
  GameObject* banner = s.CreateTemplate("AchievementUnlock");
  auto* card = banner->AddComponent<eng::Image>();
  card->sprite = Sprite(*card, paths::ui::Header);
  card->size = {440, 110};
  card->raycastTarget = false;
  card->rasteriseUnscaled = true;  // it pops in by a scale: one picture, stretched
  eng::AnchorTo(banner, eng::Anchor::Top, {0, -215});
  auto* image = s.CreateObject(std::string(objects::AchievementImage), banner->transform())->AddComponent<eng::Image>();
  image->size = {84, 84};
  image->preserveAspect = true;
  image->plainWhenEmpty = false;
  image->raycastTarget = false;
  image->rasteriseUnscaled = true;
  eng::AnchorTo(image, eng::Anchor::Left, {58, 8});
  eng::Text* words = LocalizedLabel(s, banner, "Text", "ID_ACHIEVEMENT_UNLOCKED", {260, 70}, 28);
  words->SetColor(palette::White);
  words->outline = 2;
  eng::AnchorTo(words, eng::Anchor::Right, {-52, 8});
  banner->AddComponent<eng::Animator>()->controller = BannerController();
  banner->AddComponent<DestroyObject>();
  PrepareWhileHidden(banner);  // its card is ready before the first unlock
  return banner;
}

void AddAchievements(eng::Scene& s) {
  auto* achievements = s.CreateObject("Achievements")->AddComponent<Achievements>();
  // The achievements hold the banner as a template, so building the scene puts no banner on the
  // screen.
  eng::Set(*achievements, Achievements::unlockPrefabField, UnlockBannerTemplate(s));
}

// The cards' description texts, in the order of the achievement table.
constexpr const char* kDescriptions[] = {
    "ID_ACH_BROKEN",    "ID_ACH_GREEN",    "ID_ACH_MOVED",    "ID_ACH_SLIME",    "ID_ACH_TAPERING",
    "ID_ACH_GLASS",     "ID_ACH_SLOW",     "ID_ACH_TRANSPARENT", "ID_ACH_ENEMY", "ID_ACH_JETS",
    "ID_ACH_BOOTS",     "ID_ACH_SHIELDS",  "ID_ACH_PORTAL_TUTORIAL", "ID_ACH_PORTAL_1", "ID_ACH_PORTAL_2",
    "ID_ACH_PORTAL_3",  "ID_ACH_PORTAL_4", "ID_ACH_PORTAL_5", "ID_ACH_PORTAL_6", "ID_ACH_PORTAL_7",
    "ID_ACH_PORTAL_8",  "ID_ACH_POINTS",   "ID_ACH_QUESTS"};
// This catches a missing or extra text but not a wrong order. Swapping two rows of the table still
// compiles and gives both cards the other's description, so a row and its text must move together.
static_assert(std::size(kDescriptions) == Achievements::kTable.size());

/// A menu panel's frame: the shade, a card of `size` and its close button on the card's corner.
GameObject* PanelFrame(eng::Scene& s, const char* name, Vector2 size, const char* titleKey, GameObject*& body) {
  GameObject* panel = s.CreateTemplate(name);
  eng::Fill(panel);
  GameObject* shade = s.CreateObject("Shade", panel->transform());
  shade->AddComponent<eng::Image>()->SetColor({palette::Ink.r, palette::Ink.g, palette::Ink.b, 0.55f});
  eng::Fill(shade);
  eng::Image* card = Picture(s, panel, "Card", paths::ui::PanelTall, size);
  card->raycastTarget = true;
  body = card->gameObject();
  eng::AnchorTo(body, eng::Anchor::Center, {0, 0});
  eng::Image* header = Picture(s, body, "Header", paths::ui::Header, {320, 69});
  eng::AnchorTo(header, eng::Anchor::Top, {0, 28});
  eng::Text* title = LocalizedLabel(s, header->gameObject(), "Title", titleKey, {280, 50}, 30);
  title->outline = 2;
  eng::AnchorTo(title, eng::Anchor::Center, {0, 6});
  eng::Button* close = RoundButton(s, panel, std::string(objects::CloseButton).c_str(), paths::ui::ButtonRoundRed,
                                   paths::ui::IconClose, 84);
  eng::AnchorTo(close, eng::Anchor::Center, {size.x / 2 - 14, size.y / 2 - 14});
  return panel;
}

/// A small button with a caption, the look of the end-of-run panel's.
eng::Button* CaptionButton(eng::Scene& s, GameObject* parent, const char* name, std::string_view sprite, Vector2 size,
                           eng::Text*& caption, eng::Color ink) {
  eng::Image* look = Picture(s, parent, name, sprite, size);
  look->raycastTarget = true;
  caption = Label(s, look->gameObject(), "Label", {size.x - 16, size.y * 0.7f}, 20, eng::TextAnchor::MiddleCenter);
  caption->SetColor(ink);
  eng::AnchorTo(caption, eng::Anchor::Center, {0, 3});
  return look->gameObject()->AddComponent<eng::Button>();
}

}  // namespace

const char* AchievementDescriptionId(size_t index) {
  // An index past the table gives an empty text instead of reading beyond the array: with 23
  // texts, 22 is the last valid index and 23 gives "".
  return index < std::size(kDescriptions) ? kDescriptions[index] : "";
}

GameObject* BuildAchievementsPanel(eng::Scene& s) {
  const Vector2 size{510, 900};
  GameObject* body = nullptr;
  GameObject* panel = PanelFrame(s, "AchievementsPanel", size, "ID_ACHIEVEMENTS", body);
  // The 23 rows (32 px apart) fill the card between its corner sparkles, a little clear of each.
  GameObject* list = s.CreateObject("Cards", body->transform());
  eng::VerticalStack(list, {.spacing = 1});
  eng::AnchorTo(list, eng::Anchor::Top, {0, -(size.y * panelTall::sparkleTop + 12)});
  for (size_t i = 0; i < Achievements::kTable.size(); i++) {
    const auto& row = Achievements::kTable[i];
    GameObject* card = s.CreateObject(std::string(row.name), list->transform());
    eng::HorizontalStack(card, {.spacing = 8});
    eng::Image* picture = Picture(s, card, "Picture", paths::SecretAchievements, {32, 31});
    picture->preserveAspect = true;
    eng::Text* text = Label(s, card, "Text", {420, 31}, 17, eng::TextAnchor::MiddleLeft);
    text->wrap = false;
    text->SetColor(palette::Ink);
    auto* menu = card->AddComponent<AchievementsMenu>();
    eng::Set(*menu, AchievementsMenu::descriptionField, std::string(kDescriptions[i]));
    eng::Set(*menu, AchievementsMenu::prefsField, std::string(row.name));
    eng::Set(*menu, AchievementsMenu::textField, text);
    eng::Set(*menu, AchievementsMenu::spriteField, picture);
    // Counters with a way to go show how far they are; a portal is done or not.
    eng::Set(*menu, AchievementsMenu::prefsCountField, row.goal > 1 ? std::string(row.name) : std::string());
  }
  // The game service's own screen, from the card's top-left corner: on the card, so that it goes
  // with it when the panel closes.
  eng::Button* service = RoundButton(s, body, "ServiceAchievementsButton", paths::ui::ButtonRoundBlue, paths::ui::IconGlobe, 76);
  eng::AnchorTo(service, eng::Anchor::Center, {-size.x / 2 + 20, size.y / 2 - 20});
  auto* show = service->gameObject()->AddComponent<ShowServiceAchievements>();
  service->onClick.persistent.push_back(eng::CallTo(*show, ShowServiceAchievements::showAchievementsOp));
  return panel;
}

GameObject* BuildShopPanel(eng::Scene& s) {
  const Vector2 size{490, 860};
  GameObject* body = nullptr;
  GameObject* panel = PanelFrame(s, "ShopPanel", size, "ID_SHOP", body);
  GameObject* content = s.CreateObject("Content", body->transform());
  eng::VerticalStack(content, {.spacing = 10});
  eng::AnchorTo(content, eng::Anchor::Top, {0, -108});

  GameObject* balance = s.CreateObject("Balance", content->transform());
  eng::HorizontalStack(balance, {.spacing = 8});
  Picture(s, balance, "Icon", paths::ui::CrystalIcon, {40, 40})->preserveAspect = true;
  eng::Text* shards = Label(s, balance, "Shards", {140, 48}, 36, eng::TextAnchor::MiddleLeft);
  shards->SetColor(palette::Ink);
  // Under the balance, the line that tells a player pressing for a skin they cannot pay for.
  eng::Text* noticeText = Label(s, content, "Notice", {420, 30}, 22, eng::TextAnchor::MiddleCenter);
  noticeText->SetColor(palette::Brick);
  auto* notice = noticeText->gameObject()->AddComponent<ShopNotice>();

  std::vector<eng::Ref<eng::Text>> captions, costs;
  auto* shop = panel->AddComponent<Shop>();
  for (const auto& [key, price] : Shop::kSkins) {
    GameObject* entry = s.CreateObject(std::string(key), content->transform());
    eng::HorizontalStack(entry, {.spacing = 14});
    Picture(s, entry, "Skin", paths::PlayerSprite(key), {80, 90})->preserveAspect = true;
    GameObject* priceRow = s.CreateObject("Price", entry->transform());
    eng::HorizontalStack(priceRow, {.spacing = 4});
    Picture(s, priceRow, "Icon", paths::ui::CrystalIcon, {26, 26})->preserveAspect = true;
    eng::Text* cost = Label(s, priceRow, "Cost", {76, 40}, 26, eng::TextAnchor::MiddleLeft);
    cost->SetColor(palette::Ink);
    costs.emplace_back(cost);
    // The buy and the wear button share the entry's last place: one of them shows.
    GameObject* buttons = s.CreateObject("Buttons", entry->transform());
    auto* slot = buttons->AddComponent<eng::Image>();
    slot->size = {210, 70};
    slot->plainWhenEmpty = false;
    slot->raycastTarget = false;
    eng::Text* buyCaption = nullptr;
    eng::Text* wearCaption = nullptr;
    eng::Button* buy = CaptionButton(s, buttons, "BuyButton", paths::ui::ButtonYellow, {210, 70}, buyCaption, palette::Ink);
    eng::AnchorTo(buy, eng::Anchor::Center);
    eng::Button* wear = CaptionButton(s, buttons, "WearButton", paths::ui::ButtonBlue, {210, 70}, wearCaption, palette::White);
    eng::AnchorTo(wear, eng::Anchor::Center);
    wear->gameObject()->SetActive(false);
    captions.emplace_back(wearCaption);
    auto* priceTag = entry->AddComponent<SkinPrice>();
    eng::Set(*priceTag, SkinPrice::costField, cost);
    eng::Set(*priceTag, SkinPrice::buyCaptionField, buyCaption);
    eng::Set(*priceTag, SkinPrice::noticeField, notice);
    eng::Set(*priceTag, SkinPrice::skinField, std::string(key));
    eng::Set(*priceTag, SkinPrice::colorField, palette::Ink);
    eng::Set(*priceTag, SkinPrice::shortColorField, palette::Coral);
    buy->onClick.persistent.push_back(eng::CallTo(*priceTag, SkinPrice::pressedOp));
    buy->onClick.persistent.push_back(eng::CallTo(*shop, Shop::buySkinOp, std::string(key)));
    wear->onClick.persistent.push_back(eng::CallTo(*shop, Shop::changeSkinOp, std::string(key)));
    auto* owned = entry->AddComponent<IsPurchasedSkin>();
    eng::Set(*owned, IsPurchasedSkin::buyButtonField, buy->gameObject());
    eng::Set(*owned, IsPurchasedSkin::changeButtonField, wear->gameObject());
    eng::Set(*owned, IsPurchasedSkin::prefsField, std::string(key));
  }
  eng::Set(*shop, Shop::changeButtonTextField, captions);
  eng::Set(*shop, Shop::skinCostField, costs);
  eng::Set(*shop, Shop::shardsTextField, shards);
  return panel;
}

void AddServices(eng::Scene& s) {
  // Nothing checks for objects already there, so each call adds another set. The run, interlude
  // and preview builders in this file call it themselves; a scene built with one of them should
  // not call it again.
  s.CreateObject("GameServiceAchievements")->AddComponent<GameServiceAchievements>();
  s.CreateObject("InitGameServices")->AddComponent<InitGameServices>();
  s.CreateObject("AppServicesController")->AddComponent<AppServicesController>();
}

eng::Button* AddShareButton(eng::Scene& s, GameObject* parent, float diameter, bool lastWorldPlayed) {
  eng::Button* button = RoundButton(s, parent, "ShareButton", paths::ui::ButtonRoundBlue, paths::ui::IconShare, diameter);
  auto* share = button->gameObject()->AddComponent<Share>();
  eng::Set(*share, Share::lastWorldPlayedField, lastWorldPlayed);
  button->onClick.persistent.push_back(eng::CallTo(*share, Share::shareResultOp));
  return button;
}

void WearSkin(GameObject* player) {
  if (!player) return;
  eng::Transform* body = player->transform()->Find("Body");
  auto* sprite = body ? body->gameObject()->GetComponent<eng::SpriteRenderer>() : nullptr;
  ENG_CHECK(sprite, "content", player->name, "the character has no \"Body\" sprite to wear its skin");
  eng::Set(*body->gameObject()->AddComponent<ChangeSkin>(), ChangeSkin::playerSkinField, sprite);
}

void AddRunProgression(eng::Scene& s) {
  GameObject* canvas = s.Find(objects::Canvas);
  s.CreateObject("AddCrystal")->AddComponent<AddCrystal>();
  if (!canvas) return;
  // The run's lines go under the panels when the world has a place for them there.
  GameObject* hud = s.Find(objects::RunHud);
  if (!hud) hud = canvas;

  // The crystals held, at the top right under the pause button, clear of the quest lines (which
  // end 16 px short of the crystal's icon).
  GameObject* crystals = s.CreateObject("Crystals", hud->transform());
  eng::HorizontalStack(crystals, {.spacing = 6});
  eng::AnchorTo(crystals, eng::Anchor::TopRight, eng::Anchor::Right, {-24, -186});
  Picture(s, crystals, "Icon", paths::ui::CrystalIcon, {34, 34})->preserveAspect = true;
  eng::Text* count = Label(s, crystals, "Count", {90, 40}, 28, eng::TextAnchor::MiddleLeft);
  count->outline = 2;
  count->outlineColor = {0.1f, 0.16f, 0.29f, 0.6f};
  count->gameObject()->AddComponent<CrystalBalance>();

  // The quest lines: small, under the best score on the left, clear of the middle of the view.
  GameObject* lines = s.CreateObject("Quests", hud->transform());
  eng::VerticalStack(lines, {.spacing = 2});
  eng::AnchorTo(lines, eng::Anchor::TopLeft, eng::Anchor::TopLeft, {15, -118});
  std::vector<eng::Ref<eng::Text>> labels;
  for (int i = 0; i < kQuestLines; i++) {
    // Ends short of the crystal count and the pause button; a long line in a wordy language is
    // drawn smaller rather than running under them, and the others with it.
    eng::Text* line = Label(s, lines, ("Quest" + std::to_string(i + 1)).c_str(), {kQuestLineWidth, 26}, 19,
                            eng::TextAnchor::MiddleLeft);
    line->wrap = false;
    line->outline = 2;
    line->outlineColor = {0.1f, 0.16f, 0.29f, 0.7f};
    labels.emplace_back(line);
  }
  eng::Set(*s.CreateObject("MiniQuests")->AddComponent<MiniQuests>(), MiniQuests::questsTextField, labels);
  eng::Set(*lines->AddComponent<SameSizeLines>(), SameSizeLines::linesField, labels);

  AddAchievements(s);
  AddServices(s);

  // The end-of-run panel's share button, on its card's top-right corner.
  if (eng::Transform* panel = canvas->transform()->Find("EndGamePanel"))
    if (eng::Transform* card = panel->Find("Card")) {
      eng::Button* share = AddShareButton(s, card->gameObject(), 84);
      eng::AnchorTo(share, eng::Anchor::TopRight, eng::Anchor::Center, {-16, -16});
      share->gameObject()->AddComponent<HiddenWhileWatching>();
    }
}

void AddInterludeProgression(eng::Scene& s) {
  // The interlude takes no quest lines, crystal count or skin, so unlike the run's share this
  // needs neither a canvas nor a character beforehand.
  AddAchievements(s);
  AddServices(s);
}

}  // namespace content

namespace content {
namespace {

void PreviewBackdrop(eng::Scene& s) {
  s.CreateObject("LanguageCheck")->AddComponent<LanguageCheck>();
  BuildCamera(s, 0, false)->GetComponent<eng::Camera>()->backgroundColor = palette::Daylight;
  BuildBackdrop(s, paths::StageBackground(scenes::World1, 1));
}

}  // namespace

void BuildProgressionPreview(eng::Scene& s, PreviewKind kind) {
  PreviewBackdrop(s);
  GameObject* canvas = BuildCanvas(s);
  AddServices(s);
  AddAchievements(s);
  GameObject* panel = nullptr;
  // The game service's preview builds the achievements panel too, because the button it presses
  // sits on that panel.
  if (kind == PreviewKind::Achievements || kind == PreviewKind::GameService) panel = BuildAchievementsPanel(s);
  if (kind == PreviewKind::Shop) panel = BuildShopPanel(s);
  // The panel is a template, so a copy is what gets shown. Passing false keeps the copy's own
  // placement relative to its new parent, so it fills the canvas as it was laid out.
  if (panel) s.Instantiate(*panel)->transform()->SetParent(canvas->transform(), false);
  // Achievements and Shop leave this null: their panel is open from the start and nothing is
  // pressed.
  const char* press = kind == PreviewKind::GameService ? "ServiceAchievementsButton"
                      : kind == PreviewKind::Share     ? "ShareButton"
                                                       : nullptr;
  if (kind == PreviewKind::Share) eng::AnchorTo(AddShareButton(s, canvas, 120), eng::Anchor::Center);
  if (press) {
    auto* later = s.CreateObject("PressLater")->AddComponent<PressLater>();
    // Only the name is handed over; the button is looked up when the count runs out, so it must be
    // in the scene by then.
    eng::Set(*later, PressLater::buttonField, std::string(press));
  }
}

}  // namespace content
