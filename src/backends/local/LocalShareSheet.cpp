/*
 * Keeps each share in memory and turns one without a target into clipboard text, a text file and a
 * timed notice. The sheet and its overlay work on one Core: Share sets the words, the time left
 * and a counter, Advance runs the time down, and the overlay draws the words it finds. An empty
 * notice string means nothing is shown, so the timeout and a press both close the card by clearing
 * it.
 */
#include "backends/local/LocalShareSheet.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "platform/core/Camera.h"
#include "platform/core/Log.h"
#include "platform/core/Overlay.h"
#include "platform/core/OwnFiles.h"
#include "platform/core/Resources.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/input/Clipboard.h"
#include "platform/render/DrawContext.h"
#include "platform/render/Image.h"
#include "platform/render/Layout.h"
#include "platform/render/Sprite.h"
#include "platform/render/Text.h"

namespace eng {

struct LocalShareSheet::Core {
  LocalShareOptions options;
  std::vector<SharePayload> shares;
  std::string notice;
  // Seconds until the notice clears; it has no meaning while the notice is empty.
  double left = 0;
  uint64_t shown = 0;  // notices shown so far
};

namespace {

/// The notice: a card along the bottom of the screen with its words and the picture's path.
class ShareNotice final : public EngineSystem, public Overlay {
 public:
  explicit ShareNotice(LocalShareSheet& sheet, LocalShareSheet::Core& core) : _sheet(sheet), _core(core) {}
  void BeginFrame() override { _sheet.Advance(engine()->context().time().unscaledDeltaTime()); }
  bool shown() const override { return !_core.notice.empty(); }
  void DrawOverlay(DrawContext& ctx) override {
    if (!shown() || !engine()) return;
    if (!_scene) Build();
    // Comparing counts sets the text once per share, not every frame; _filled starts at 0 and the
    // first share makes the count 1, so the first notice is filled in too.
    if (_filled != _core.shown) {
      _text->SetText(_core.notice);
      _filled = _core.shown;
    }
    ApplyLayout(*_root);
    DrawUiTree(_root->transform(), ctx);
  }
  void OverlayPointerDown(Vector2) override {}
  // The card closes on release, wherever that lands, since the position is ignored.
  void OverlayPointerUp(Vector2) override { _core.notice.clear(); }

 private:
  void Build() {
    const LocalShareOptions& o = _core.options;
    _scene = std::make_unique<Scene>(*engine(), "ShareNotice");
    _root = _scene->CreateObject("ShareNotice");
    _root->AddComponent<Canvas>();
    auto* card = _scene->CreateObject("Card", _root->transform())->AddComponent<Image>();
    if (!o.card.empty()) card->sprite = engine()->context().resources().Load<Sprite>(o.card);
    // Reached with no sprite named or with one that came back null.
    if (!card->sprite) card->SetColor(o.paper);
    card->size = {500, 150};
    AnchorTo(card, Anchor::Bottom, {0, 40});
    _text = _scene->CreateObject("Text", card->transform())->AddComponent<Text>();
    _text->size = {450, 120};
    _text->fontSize = 22;
    _text->SetColor(o.ink);
    AnchorTo(_text, Anchor::Center, {0, 4});
  }

  LocalShareSheet& _sheet;
  LocalShareSheet::Core& _core;
  std::unique_ptr<Scene> _scene;
  GameObject* _root = nullptr;
  Text* _text = nullptr;
  uint64_t _filled = 0;
};

}  // namespace

LocalShareSheet::LocalShareSheet(LocalShareOptions options) : _core(std::make_shared<Core>()) {
  _core->options = std::move(options);
}

LocalShareSheet::~LocalShareSheet() = default;

const LocalShareOptions& LocalShareSheet::options() const { return _core->options; }

void LocalShareSheet::Share(const SharePayload& payload) {
  Core& c = *_core;
  // Recorded before the target is looked at, so shares() also lists those that end in the warning
  // below.
  c.shares.push_back(payload);
  if (!payload.target.empty()) {
    LogWarning("share", "no app \"" + payload.target + "\" on this machine to share to");
    return;
  }
  std::string message = payload.text;
  // Text "Hi" and link "L" give "Hi L"; without text the link stands alone, with no leading space.
  if (!payload.link.empty()) message += (message.empty() ? "" : " ") + payload.link;
  if (std::string why; c.options.clipboard && HasClipboard() && !SetClipboardText(message, why))
    LogWarning("share", "the clipboard took nothing: " + why);
  if (!payload.file.empty()) {
    // Beside the picture, for a desktop without a clipboard (or a headless run).
    const auto beside = std::filesystem::path(payload.file).parent_path() / "shared text.txt";
    std::string why;
    // The file name is fixed, so a later share from the same folder replaces this text.
    if (!ReplaceFile(beside.string(), payload.subject + '\n' + message + '\n', &why)) LogWarning("share", why);
  }
  const std::string words = c.options.texts ? c.options.texts() : std::string("Shared:");
  c.notice = words + "\n" + payload.file;
  // A share made while a notice is up replaces its words and starts the full time again.
  c.left = c.options.noticeSeconds;
  c.shown++;
}

bool LocalShareSheet::IsAppInstalled(std::string_view) const { return false; }

std::unique_ptr<EngineSystem> LocalShareSheet::MakeNotice() { return std::make_unique<ShareNotice>(*this, *_core); }

void LocalShareSheet::Advance(double seconds) {
  Core& c = *_core;
  if (c.notice.empty()) return;
  c.left -= std::max(0.0, seconds);
  // The margin absorbs rounding from many small subtractions, which could leave a hair above zero.
  if (c.left <= 1e-6) c.notice.clear();
}

std::string LocalShareSheet::notice() const { return _core->notice; }

const std::vector<SharePayload>& LocalShareSheet::shares() const { return _core->shares; }

}  // namespace eng
