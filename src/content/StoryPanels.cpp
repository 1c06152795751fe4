// The album, the story pages and the best-score cards: the menu's panels of what the journey has
// left behind. Each rises from below over a shade like the settings panel, under a ribbon title,
// with its page buttons under it and the close button beside the title.
#include "content/StoryPanels.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "content/Art.h"
#include "content/Scenes.h"
#include "core/Contract.h"
#include "frontend/CVSParser.h"
#include "frontend/CardPages.h"
#include "frontend/LocalizationText.h"
#include "platform/anim/Animator.h"
#include "platform/core/Number.h"
#include "platform/core/Services.h"
#include "platform/render/Button.h"
#include "platform/render/Image.h"
#include "platform/render/Layout.h"
#include "platform/render/Text.h"
#include "platform/store/Store.h"
#include "worlds/Album.h"
#include "worlds/AlbumLeaves.h"
#include "worlds/BestScore.h"
#include "worlds/BookLabels.h"
#include "worlds/History.h"
#include "worlds/ShownWithBestScore.h"
#include "worlds/WatchReplay.h"

namespace content {
namespace {

using eng::Vector2;
using eng::Vector3;
using P = eng::AnimProperty;

// The tutorial world and the eight numbered ones.
constexpr int kWorlds = 1 + scenes::WorldCount;

// Where things sit, from the middle of the screen (540 x 960).
constexpr float kTitleY = 420;
constexpr Vector2 kHeaderSize{360, 78};
constexpr Vector2 kClosePosition{225, kTitleY};
constexpr float kCloseSize = 72;
constexpr float kNavY = -385;
constexpr float kNavButton = 84;

// The album (Ui/Album, 500 x 660) and its page: the cream area inside the cover, whose left edge
// is the spine the leaves turn on.
constexpr Vector2 kAlbumSize{500, 660};
constexpr float kAlbumY = 10;
constexpr Vector3 kPageCentre{4, 6, 0};
constexpr Vector2 kPageSize{428, 592};
constexpr float kSpineX = kPageCentre.x - kPageSize.x / 2;
constexpr float kTurnLength = 0.45f;
// The cover is a leaf in the album's blue; a turning leaf darkens as it goes over.
constexpr eng::Color kCoverTint{0.42f, 0.6f, 0.86f, 1};
constexpr float kTurnedShade = 0.6f;
// The photo frame (Ui/PhotoFrame, 520 x 450 with the 480 x 360 hole 25 px above its middle), drawn
// at 400 px wide.
constexpr float kFrameScale = 400.0f / 520.0f;
constexpr Vector2 kFrameSize{520 * kFrameScale, 450 * kFrameScale};
constexpr Vector2 kPhotoSize{480 * kFrameScale, 360 * kFrameScale};
constexpr float kPhotoInFrameY = 25 * kFrameScale;
constexpr Vector3 kFramePosition{kPageCentre.x, 50, 0};

// The diary's page (Ui/HistoryPage, 460 x 600): the heading between the top ornaments, the text on
// the ruled lines.
constexpr Vector2 kDiarySize{460, 600};
constexpr float kDiaryY = 5;
constexpr Vector3 kHeadingPosition{-4, 240, 0};
constexpr Vector2 kHeadingSize{260, 48};
// The page's ruled lines are 40 px apart, the first 160 px under the page's top: each line of the
// story stands on one, its baseline 4 px above the rule (the box's top is the first line's top).
constexpr float kRulePitch = 40;
constexpr Vector2 kStorySize{364, 420};
constexpr float kStoryTop = 600.0f / 2 - (140 - 4 - 28);  // 28: the font's ascent at 30 px
constexpr Vector3 kStoryPosition{-4, kStoryTop - kStorySize.y / 2, 0};

// A best-score card (Ui/BestScoreCard, 460 x 170): the photo slot on the left, the world's name
// beside the cup (shown once the world has a best score), the score in the bar under them, and the
// button that watches the best run on the photo's lower right corner, clear of all three.
constexpr Vector2 kCardSize{460, 170};
constexpr int kCardsPerPage = 3;
constexpr float kCardStep = 190;
constexpr Vector3 kSlotPosition{-126, 2.5f, 0};
constexpr Vector2 kSlotSize{172, 129};
constexpr Vector3 kTrophyPosition{181, 27, 0};
constexpr Vector2 kTrophySize{56, 56};
constexpr Vector3 kNamePosition{56, 24, 0};
constexpr Vector2 kNameSize{168, 56};  // ends 13 px short of the cup
constexpr Vector3 kScorePosition{87, -38, 0};
constexpr Vector2 kScoreSize{206, 32};
constexpr float kWatchSize = 56;
constexpr Vector3 kWatchPosition{kSlotPosition.x + kSlotSize.x / 2 - kWatchSize / 2 - 6,
                                 kSlotPosition.y - kSlotSize.y / 2 + kWatchSize / 2 + 6, 0};
// A card's locked picture until its world has been completed with a score.
constexpr eng::Color kLockedTint{0.78f, 0.8f, 0.9f, 1};

GameObject* Child(eng::Scene& s, GameObject* parent, const char* name, Vector3 at = {}) {
  GameObject* o = s.CreateObject(name, parent->transform());
  o->transform()->SetLocalPosition(at);
  return o;
}

eng::Image* PictureAt(eng::Scene& s, GameObject* parent, const char* name, std::string_view sprite, Vector2 size,
                      Vector3 at) {
  eng::Image* img = Picture(s, parent, name, sprite, size);
  img->plainWhenEmpty = false;  // a missing picture leaves its place empty
  img->transform()->SetLocalPosition(at);
  return img;
}

eng::Text* TextAt(eng::Scene& s, GameObject* parent, const char* name, Vector2 size, int fontSize, eng::Color color,
                  Vector3 at, eng::TextAnchor align = eng::TextAnchor::MiddleCenter) {
  eng::Text* t = Label(s, parent, name, size, fontSize, align);
  t->SetColor(color);
  t->transform()->SetLocalPosition(at);
  return t;
}

eng::Text* LocalizedAt(eng::Scene& s, GameObject* parent, const char* name, const std::string& key, Vector2 size,
                       int fontSize, eng::Color color, Vector3 at,
                       eng::TextAnchor align = eng::TextAnchor::MiddleCenter) {
  eng::Text* t = TextAt(s, parent, name, size, fontSize, color, at, align);
  // Words differ in length from language to language: each is drawn as large as its box allows.
  t->shrinkToFit = true;
  eng::Set(*t->gameObject()->AddComponent<LocalizationText>(), LocalizationText::keyField, key);
  return t;
}

/// The text ids of the worlds' names, the tutorial world's first.
std::vector<std::string> WorldNameIds() {
  std::vector<std::string> ids;
  for (int world = 0; world < kWorlds; world++) ids.push_back(WorldNameId(world));
  return ids;
}

// ---- The parts every one of these panels has --------------------------------------------------

struct PanelParts {
  GameObject* panel;
  GameObject* slide;
  eng::Button* prev;
  eng::Button* next;
  eng::Text* number;
};

/// A panel template with its shade, its sliding part under a ribbon titled `title`, the close
/// button, and the page buttons with a page number between them (their actions are the caller's).
PanelParts PanelFrame(eng::Scene& s, const char* name, const char* title) {
  GameObject* panel = s.CreateTemplate(name);
  eng::Fill(panel);
  // Over whatever the panel opens on: a shade that also keeps presses from reaching it.
  GameObject* shade = s.CreateObject("Shade", panel->transform());
  shade->AddComponent<eng::Image>()->SetColor(palette::WithAlpha(palette::Dusk, kPanelShadeOpacity));
  eng::Fill(shade);

  GameObject* slide = Child(s, panel, "Slide");
  eng::Image* header = PictureAt(s, slide, "Header", paths::ui::Header, kHeaderSize, {0, kTitleY, 0});
  const float titleWidth = kHeaderSize.x - 110;
  eng::Text* titleLabel =
      LocalizedAt(s, header->gameObject(), "Title", title, {titleWidth, 46}, 32, palette::White, {0, 8, 0});
  titleLabel->wrap = false;
  titleLabel->outline = 2;
  titleLabel->outlineColor = palette::WithAlpha(palette::Ink, 0.6f);

  GameObject* nav = Child(s, slide, "Pages", {0, kNavY, 0});
  eng::HorizontalStack(nav, {.spacing = 24});
  eng::Button* prev = RoundButton(s, nav, "PrevButton", paths::ui::ButtonRoundBlue, paths::ui::IconPlay, kNavButton);
  // The same arrow, turned round.
  prev->transform()->Find("Icon")->SetLocalScale({-1, 1, 1});
  eng::Text* number = Label(s, nav, "PageNumber", {120, 56}, 30, eng::TextAnchor::MiddleCenter);
  number->SetColor(palette::White);
  number->outline = 2;
  number->outlineColor = palette::WithAlpha(palette::Ink, 0.6f);
  eng::Button* next = RoundButton(s, nav, "NextButton", paths::ui::ButtonRoundBlue, paths::ui::IconPlay, kNavButton);

  // The close button belongs to the panel itself (the menu finds it there) and rides with the slide.
  eng::Button* close =
      RoundButton(s, panel, std::string(objects::CloseButton).c_str(), paths::ui::ButtonRoundRed, paths::ui::IconClose, kCloseSize);
  close->transform()->SetLocalPosition({kClosePosition.x, kClosePosition.y, 0});

  panel->AddComponent<eng::Animator>()->controller = RisingPanelAnimations(kClosePosition.y);
  return {panel, slide, prev, next, number};
}

// ---- The album --------------------------------------------------------------------------------

/// A leaf turning over onto the spine (`away`) or back from it, in `length` seconds: it narrows to
/// the spine and darkens as it goes over. `tint` is its colour lying flat.
void Turn(eng::AnimationClip& clip, const std::string& leaf, bool away, eng::Color tint, bool hideAfter) {
  const float t = clip.length;
  auto keys = [&](float flat, float over) {
    return away ? std::vector<eng::Keyframe>{{0, flat}, {t, over}} : std::vector<eng::Keyframe>{{0, over}, {t, flat}};
  };
  clip.tracks.push_back({leaf, P::Active, hideAfter ? std::vector<eng::Keyframe>{{0, 1}, {t, 0}} : std::vector<eng::Keyframe>{{0, 1}}});
  clip.tracks.push_back({leaf, P::ScaleX, keys(1, 0)});
  clip.tracks.push_back({leaf, P::PositionX, keys(kPageCentre.x, kSpineX)});
  clip.tracks.push_back({leaf, P::ColorR, keys(tint.r, tint.r * kTurnedShade)});
  clip.tracks.push_back({leaf, P::ColorG, keys(tint.g, tint.g * kTurnedShade)});
  clip.tracks.push_back({leaf, P::ColorB, keys(tint.b, tint.b * kTurnedShade)});
}

/// What lies on a leaf: it does not narrow with it, so it is off while the leaf turns.
struct LeafWords {
  const char* leaf;
  std::vector<std::string> words;
};

/// The album's page turns, one per trigger: the cover opens onto the first leaf, the first leaf
/// onto the photos, and a photo page onto the next; each closes back the same way. Between turns
/// nothing is keyed, so the leaves stay as the last turn left them.
std::shared_ptr<const eng::AnimatorController> AlbumController(const std::vector<LeafWords>& onLeaves) {
  auto a = std::make_shared<eng::AnimatorController>();
  a->states.push_back({"Idle", 1, true, {}, {}});
  a->defaultState = "Idle";
  struct TurnOf {
    std::string_view trigger;
    const char* leaf;
    bool away;
    eng::Color tint;
    bool hideAfter;
  };
  const TurnOf turns[] = {
      {anims::IsOpen1, "Cover", true, kCoverTint, true},
      {anims::IsOpen2, "IntroLeaf", true, palette::White, true},
      {anims::IsOpen3, "Leaf", true, palette::White, true},
      {anims::IsClose1, "Cover", false, kCoverTint, false},
      {anims::IsClose2, "IntroLeaf", false, palette::White, false},
      {anims::IsClose3, "Leaf", false, palette::White, true},
  };
  for (const TurnOf& turn : turns) {
    const std::string state = "Turn" + std::string(turn.trigger.substr(2));  // "TurnOpen1" ...
    eng::AnimationClip clip{state, kTurnLength, false, {}, {}};
    Turn(clip, turn.leaf, turn.away, turn.tint, turn.hideAfter);
    for (const LeafWords& on : onLeaves) {
      if (std::string_view(on.leaf) != turn.leaf) continue;
      const std::vector<eng::Keyframe> off =
          turn.away ? std::vector<eng::Keyframe>{{0, 0}} : std::vector<eng::Keyframe>{{0, 0}, {kTurnLength, 1}};
      for (const std::string& word : on.words) clip.tracks.push_back({std::string(on.leaf) + "/" + word, P::Active, off});
    }
    a->states.push_back(std::move(clip));
    a->triggers.push_back(std::string(turn.trigger));
    a->transitions.push_back({"", state, {{std::string(turn.trigger), true, true}}, 0});
    a->transitions.push_back({state, "Idle", {}, 1.0f});
  }
  return a;
}

/// The photo frame drops in once the turning leaf has mostly gone, and is gone at once when the
/// flag goes off.
std::shared_ptr<const eng::AnimatorController> FrameController() {
  static const auto c = [] {
    auto a = std::make_shared<eng::AnimatorController>();
    const std::vector<eng::Keyframe> hidden{{0, 0}};
    const std::vector<eng::Keyframe> pop{{0, 0}, {0.3f, 0}, {0.45f, 1.06f}, {0.55f, 1}};
    a->states.push_back({"Hidden", 1, true, {{"", P::ScaleX, hidden}, {"", P::ScaleY, hidden}}, {}});
    a->states.push_back({"Shown", 0.55f, false, {{"", P::ScaleX, pop}, {"", P::ScaleY, pop}}, {}});
    a->defaultState = "Hidden";
    a->bools.push_back(std::string(anims::IsShow));
    a->transitions.push_back({"Hidden", "Shown", {{std::string(anims::IsShow), false, true}}, 0});
    a->transitions.push_back({"Shown", "Hidden", {{std::string(anims::IsShow), false, false}}, 0});
    return a;
  }();
  return c;
}

/// A leaf of the album lying on its page.
eng::Image* Leaf(eng::Scene& s, GameObject* book, const char* name, eng::Color tint) {
  eng::Image* leaf = PictureAt(s, book, name, paths::ui::AlbumPage, kPageSize, kPageCentre);
  leaf->SetColor(tint);
  leaf->rasteriseUnscaled = true;  // it narrows as it turns: one picture, stretched
  return leaf;
}

}  // namespace

std::string WorldNameId(int world) { return world == 0 ? "ID_WORLD_TUTORIAL" : "ID_WORLD_" + std::to_string(world); }

std::string WorldScene(int world) { return world == 0 ? std::string(scenes::TutorialWorld) : keys::World(world); }

GameObject* BuildAlbumPanel(eng::Scene& s) {
  PanelParts parts = PanelFrame(s, "AlbumPanel", "ID_ALBUM");
  eng::Image* bookImage = PictureAt(s, parts.slide, "Book", paths::ui::Album, kAlbumSize, {0, kAlbumY, 0});
  bookImage->preserveAspect = true;
  bookImage->raycastTarget = true;  // a press on the album is not a press on what lies under it
  GameObject* book = bookImage->gameObject();

  // A photo page: the picture in its frame, the world's name under it.
  GameObject* photo = Child(s, book, "Photo", kFramePosition);
  eng::Image* picture = PictureAt(s, photo, "Picture", paths::Photo(scenes::TutorialWorld), kPhotoSize,
                                  {0, kPhotoInFrameY, 0});
  PictureAt(s, photo, "Frame", paths::ui::PhotoFrame, kFrameSize, {})->rasteriseUnscaled = true;
  picture->rasteriseUnscaled = true;  // both pop in by a scale
  auto* frameAnimator = photo->AddComponent<eng::Animator>();
  frameAnimator->controller = FrameController();
  photo->SetActive(false);
  eng::Text* caption = TextAt(s, book, "Caption", {380, 50}, 30, palette::Night, {kPageCentre.x, -200, 0});
  caption->wrap = false;
  caption->shrinkToFit = true;

  // The first leaf: what the album is for.
  eng::Image* intro = Leaf(s, book, "IntroLeaf", palette::White);
  const Vector2 introBox{340, 220};
  LocalizedAt(s, intro->gameObject(), "Words", "ID_ALBUM_INTRO", introBox, 32, palette::Night, {0, 100, 0});
  PictureAt(s, intro->gameObject(), "Hero", paths::DefaultPlayer, {150, 168}, {0, -120, 0})->preserveAspect = true;

  // The cover: the album's name, stars and the hero.
  eng::Image* cover = Leaf(s, book, "Cover", kCoverTint);
  const float coverTitleWidth = kPageSize.x - 60;
  eng::Text* coverTitle =
      LocalizedAt(s, cover->gameObject(), "Title", "ID_ALBUM", {coverTitleWidth, 90}, 64, palette::White, {0, 150, 0});
  coverTitle->wrap = false;
  coverTitle->outline = 3;
  coverTitle->outlineColor = palette::WithAlpha(palette::Ink, 0.7f);
  eng::Text* stars = TextAt(s, cover->gameObject(), "Stars", {300, 60}, 44, palette::Sun, {0, 70, 0});
  stars->SetText("\u2605 \u2605 \u2605");
  stars->outline = 2;
  stars->outlineColor = palette::WithAlpha(palette::Ink, 0.6f);
  PictureAt(s, cover->gameObject(), "Hero", paths::DefaultPlayer, {180, 200}, {0, -110, 0})->preserveAspect = true;

  // The leaf that turns over a photo page.
  eng::Image* leaf = Leaf(s, book, "Leaf", palette::White);
  leaf->gameObject()->SetActive(false);

  auto* bookAnimator = book->AddComponent<eng::Animator>();
  bookAnimator->controller = AlbumController({{"Cover", {"Title", "Stars", "Hero"}}, {"IntroLeaf", {"Words", "Hero"}}});

  auto* album = book->AddComponent<Album>();
  eng::Set(*album, Album::photoField, photo);
  eng::Set(*album, Album::imagePhotoField, picture);
  eng::Set(*album, Album::showPhotoField, frameAnimator);
  eng::Set(*album, Album::albumAnimatorField, bookAnimator);
  eng::Set(*album, Album::photosField, book);
  eng::Set(*album, Album::prevButtonField, parts.prev);
  eng::Set(*album, Album::nextButtonField, parts.next);
  parts.prev->onClick.persistent.push_back(eng::CallTo(*album, Album::prevPageOp));
  parts.next->onClick.persistent.push_back(eng::CallTo(*album, Album::nextPageOp));

  auto* leaves = book->AddComponent<AlbumLeaves>();
  eng::Set(*leaves, AlbumLeaves::albumField, album);
  eng::Set(*leaves, AlbumLeaves::coverField, cover);
  eng::Set(*leaves, AlbumLeaves::introField, intro);
  eng::Set(*leaves, AlbumLeaves::leafField, leaf);
  eng::Set(*leaves, AlbumLeaves::coverTintField, kCoverTint);
  eng::Set(*leaves, AlbumLeaves::pageCentreField, kPageCentre);

  // Page 2 is the tutorial world's photo.
  auto* labels = book->AddComponent<BookLabels>();
  eng::Set(*labels, BookLabels::bookField, static_cast<eng::Behaviour*>(album));
  eng::Set(*labels, BookLabels::captionField, caption);
  eng::Set(*labels, BookLabels::numberField, parts.number);
  eng::Set(*labels, BookLabels::worldOfPageZeroField, -2);
  eng::Set(*labels, BookLabels::firstWorldField, 0);
  eng::Set(*labels, BookLabels::worldNamesField, WorldNameIds());
  return parts.panel;
}

GameObject* BuildHistoryPanel(eng::Scene& s) {
  PanelParts parts = PanelFrame(s, "HistoryPanel", "ID_HISTORY");
  eng::Image* diary = PictureAt(s, parts.slide, "Diary", paths::ui::HistoryPage, kDiarySize, {0, kDiaryY, 0});
  diary->raycastTarget = true;
  GameObject* book = diary->gameObject();

  eng::Text* heading = TextAt(s, book, "Heading", kHeadingSize, 32, palette::Night, kHeadingPosition);
  heading->wrap = false;
  heading->shrinkToFit = true;

  // One page per numbered world, its story on the ruled lines; one size for all, so that turning
  // the pages does not change the hand.
  std::vector<eng::Ref<GameObject>> pages;
  for (int world = 1; world <= scenes::WorldCount; world++) {
    GameObject* page = Child(s, book, ("Page" + std::to_string(world)).c_str());
    eng::Text* story = LocalizedAt(s, page, "Story", "ID_HISTORY_" + std::to_string(world), kStorySize, 30,
                                   palette::Ink, kStoryPosition, eng::TextAnchor::UpperLeft);
    story->lineSpacing = kRulePitch;
    page->SetActive(false);
    pages.emplace_back(page);
  }
  // In place of a page whose world is still ahead: a locked picture and a word about it.
  GameObject* locked = Child(s, book, "Locked");
  PictureAt(s, locked, "Picture", paths::SecretAchievements, {280, 210}, {-4, 60, 0});
  const Vector2 lockedBox{340, 130};
  LocalizedAt(s, locked, "Words", "ID_HISTORY_LOCKED", lockedBox, 28, palette::Night, {-4, -140, 0});
  locked->SetActive(false);

  auto* history = book->AddComponent<History>();
  eng::Set(*history, History::pagesField, pages);
  eng::Set(*history, History::textField, locked);
  eng::Set(*history, History::nextButtonField, parts.next);
  eng::Set(*history, History::prevButtonField, parts.prev);
  parts.prev->onClick.persistent.push_back(eng::CallTo(*history, History::prevPageOp));
  parts.next->onClick.persistent.push_back(eng::CallTo(*history, History::nextPageOp));

  // Page 0 tells of World1.
  auto* labels = book->AddComponent<BookLabels>();
  eng::Set(*labels, BookLabels::bookField, static_cast<eng::Behaviour*>(history));
  eng::Set(*labels, BookLabels::captionField, heading);
  eng::Set(*labels, BookLabels::numberField, parts.number);
  eng::Set(*labels, BookLabels::worldOfPageZeroField, 1);
  eng::Set(*labels, BookLabels::firstWorldField, 1);
  eng::Set(*labels, BookLabels::worldNamesField, WorldNameIds());
  return parts.panel;
}

GameObject* BuildBestScorePanel(eng::Scene& s) {
  PanelParts parts = PanelFrame(s, "BestScorePanel", "ID_BEST_SCORES");
  GameObject* cards = Child(s, parts.slide, "Cards", {0, 20, 0});
  std::vector<eng::Ref<GameObject>> pages;
  GameObject* page = nullptr;
  for (int world = 0; world < kWorlds; world++) {
    const int row = world % kCardsPerPage;
    if (row == 0) {
      page = Child(s, cards, ("Page" + std::to_string(world / kCardsPerPage + 1)).c_str());
      pages.emplace_back(page);
    }
    const std::string scene = WorldScene(world);
    eng::Image* card = PictureAt(s, page, (scene + "Card").c_str(), paths::ui::BestScoreCard, kCardSize,
                                 {0, kCardStep * static_cast<float>(1 - row), 0});
    card->raycastTarget = true;
    eng::Image* slot = PictureAt(s, card->gameObject(), "Picture", paths::SecretAchievements, kSlotSize, kSlotPosition);
    slot->SetColor(kLockedTint);
    eng::Image* trophy = PictureAt(s, card->gameObject(), "Trophy", paths::ui::Trophy, kTrophySize, kTrophyPosition);
    eng::Set(*trophy->gameObject()->AddComponent<ShownWithBestScore>(), ShownWithBestScore::worldField, scene);
    // A long name takes two lines before it is drawn smaller.
    LocalizedAt(s, card->gameObject(), "Name", WorldNameId(world), kNameSize, 28, palette::Night, kNamePosition,
                eng::TextAnchor::MiddleLeft);
    eng::Text* score = TextAt(s, card->gameObject(), "Score", kScoreSize, 22, palette::Ink, kScorePosition);
    score->wrap = false;
    auto* best = card->gameObject()->AddComponent<BestScore>();
    eng::Set(*best, BestScore::spriteField, slot);
    eng::Set(*best, BestScore::scoteTextField, score);
    eng::Set(*best, BestScore::textField, scene);
    // Watches the world's best run again; hidden while none is kept.
    eng::Button* watch = RoundButton(s, card->gameObject(), objects::WatchButton.data(), paths::ui::ButtonRoundBlue,
                                     paths::ui::IconPlay, kWatchSize);
    watch->transform()->SetLocalPosition(kWatchPosition);
    auto* watcher = watch->gameObject()->AddComponent<WatchReplay>();
    eng::Set(*watcher, WatchReplay::worldField, scene);
    watch->onClick.persistent.push_back(eng::CallTo(*watcher, WatchReplay::watchOp));
  }
  auto* pager = cards->AddComponent<CardPages>();
  eng::Set(*pager, CardPages::pagesField, pages);
  eng::Set(*pager, CardPages::prevButtonField, parts.prev);
  eng::Set(*pager, CardPages::nextButtonField, parts.next);
  eng::Set(*pager, CardPages::numberField, parts.number);
  parts.prev->onClick.persistent.push_back(eng::CallTo(*pager, CardPages::prevPageOp));
  parts.next->onClick.persistent.push_back(eng::CallTo(*pager, CardPages::nextPageOp));
  return parts.panel;
}

}  // namespace content
