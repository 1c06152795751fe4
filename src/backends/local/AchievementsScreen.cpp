/*
 * Draws a list of achievements as a card and closes it on a press, with the list and the open
 * state kept behind the Source callbacks. The objects are built at the first draw while shown and
 * reused by every later opening. Each draw refills the texts if _filled is false or the version
 * has moved, then lays the tree out and draws it. Closing by a press clears _filled, so the next
 * opening asks for lines and language again.
 */
#include "backends/local/AchievementsScreen.h"

#include "platform/core/Engine.h"
#include "platform/core/Resources.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/render/Button.h"
#include "platform/render/DrawContext.h"
#include "platform/render/Image.h"
#include "platform/render/Layout.h"
#include "platform/render/Sprite.h"
#include "platform/render/Text.h"

namespace eng {
namespace {

Image* AddImage(Scene& scene, GameObject* parent, const char* name, const std::string& sprite, Color plain, Vector2 size) {
  auto* image = scene.CreateObject(name, parent->transform())->AddComponent<Image>();
  if (!sprite.empty()) image->sprite = scene.engine().context().resources().Load<Sprite>(sprite);
  // Covers both an empty name and a sprite that did not load; a loaded sprite is not given the
  // plain colour.
  if (!image->sprite) image->SetColor(plain);
  image->size = size;
  return image;
}

Text* AddText(Scene& scene, GameObject* parent, const char* name, Vector2 size, int fontSize, Color ink) {
  auto* text = scene.CreateObject(name, parent->transform())->AddComponent<Text>();
  text->size = size;
  text->fontSize = fontSize;
  text->SetColor(ink);
  return text;
}

}  // namespace

AchievementsScreen::AchievementsScreen(AchievementsLook look, Source source)
    : _look(std::move(look)), _source(std::move(source)) {}

AchievementsScreen::~AchievementsScreen() {
  if (_source.gone) _source.gone();
}

void AchievementsScreen::BeginFrame() {
  if (_source.advance) _source.advance(engine()->context().time().unscaledDeltaTime());
}

// Called unchecked, as are lines and close: an empty one would throw, so the service must set
// these three.
bool AchievementsScreen::shown() const { return _source.shown(); }

void AchievementsScreen::DrawOverlay(DrawContext& ctx) {
  if (!shown() || !engine()) return;
  if (!_scene) Build();
  if (!_filled || (_source.version && _version != _source.version())) Fill();
  ApplyLayout(*_root);
  DrawUiTree(_root->transform(), ctx);
}

void AchievementsScreen::OverlayPointerDown(Vector2) { _pressed = true; }

void AchievementsScreen::OverlayPointerUp(Vector2) {
  // The press must have begun on this screen: the release of the press that opened it arrives with
  // _pressed false and closes nothing.
  if (_pressed) {
    _source.close();
    _filled = false;
  }
  _pressed = false;
}

std::vector<Text*> AchievementsScreen::lineTexts() const {
  std::vector<Text*> lines;
  for (const Row& row : _rows) lines.push_back(row.line);
  return lines;
}

void AchievementsScreen::Build() {
  const AchievementsLook& o = _look;
  _scene = std::make_unique<Scene>(*engine(), "GameServiceScreen");
  Scene& scene = *_scene;
  _root = scene.CreateObject("GameServiceScreen");
  _root->AddComponent<Canvas>();
  Image* shade = AddImage(scene, _root, "Shade", {}, Color{o.shade.r, o.shade.g, o.shade.b, 0.7f}, {});
  // Qualified because a plain Fill here would find the member function.
  eng::Fill(shade);
  Image* card = AddImage(scene, _root, "Card", o.card, o.paper, {460, 700});
  AnchorTo(card, Anchor::Center, {0, 0});
  VerticalStack(card, {.spacing = 6, .padding = {.top = 40}});
  _title = AddText(scene, card->gameObject(), "Title", {400, 70}, 34, o.ink);
  // With rows 40 high, padding, title, rows and gaps take 40 + 70 + 12 * 40 + 12 * 6 = 662 of the
  // card's 700; a larger kShownLines needs a taller card.
  for (size_t i = 0; i < kShownLines; i++) {
    GameObject* row = scene.CreateObject("Row", card->transform());
    HorizontalStack(row, {.spacing = 10});
    Image* tick = AddImage(scene, row, "Tick", o.tick, o.tickTint, {30, 30});
    tick->preserveAspect = true;
    Text* line = AddText(scene, row, "Line", {350, 40}, 22, o.ink);
    line->alignment = TextAnchor::MiddleLeft;
    line->wrap = false;
    line->shrinkToFit = true;  // a long description of some language stays on the card
    _rows.push_back({row, line, tick->gameObject()});
  }
  Image* close = AddImage(scene, card->gameObject(), "CloseButton", o.closeButton, o.ink, {84, 84});
  AnchorTo(close, Anchor::TopRight, Anchor::Center, {-14, -14});
  Image* icon = AddImage(scene, close->gameObject(), "Icon", o.closeIcon, o.paper, {46, 46});
  AnchorTo(icon, Anchor::Center, {0, 3});
}

/// The words and lines, as the service and the player's language are when the screen fills.
void AchievementsScreen::Fill() {
  // Read before the lines, so a change arriving in between still differs at the next draw and
  // fills again.
  if (_source.version) _version = _source.version();
  const GameServiceTexts texts = _look.texts ? _look.texts() : GameServiceTexts{};
  _title->SetText(texts.title);
  const std::vector<std::string> lines = _source.lines(texts);
  for (size_t i = 0; i < _rows.size(); i++) {
    Row& row = _rows[i];
    // Three lines show rows 0 to 2; no lines show row 0 alone, without its tick, for the empty
    // text. Lines past the last row are dropped.
    row.row->SetActive(i < lines.size() || (i == 0 && lines.empty()));
    row.tick->SetActive(i < lines.size());
    if (i < lines.size()) row.line->SetText(lines[i]);
    else if (i == 0) row.line->SetText(texts.empty);
  }
  _filled = true;
}

}  // namespace eng
