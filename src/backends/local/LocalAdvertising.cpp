#include "backends/local/LocalAdvertising.h"

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/core/Camera.h"
#include "platform/core/Engine.h"
#include "platform/core/Overlay.h"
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

// Frame times are not exact in binary: a wait that ends within this of now has ended.
constexpr double kSlack = 1e-6;

/// The service's own thread: runs each notice handed to it and tells the handing thread when it
/// has run.
class Courier {
 public:
  Courier() = default;
  Courier(const Courier&) = delete;
  Courier& operator=(const Courier&) = delete;
  ~Courier() {
    {
      std::lock_guard lock(_mutex);
      _stop = true;
    }
    _wake.notify_all();
    if (_thread.joinable()) _thread.join();
  }

  /// Runs `notice` on the courier's thread; returns once it has run.
  void Deliver(std::function<void()> notice) {
#if defined(__EMSCRIPTEN__)
    // A page has no threads: the notice comes on the game's thread, still through the queue.
    notice();
    return;
#endif
    std::unique_lock lock(_mutex);
    if (!_thread.joinable()) _thread = std::thread([this] { Run(); });
    const uint64_t ticket = ++_handed;
    _jobs.push_back(std::move(notice));
    _wake.notify_all();
    _wake.wait(lock, [&] { return _delivered >= ticket; });
  }

 private:
  void Run() {
    std::unique_lock lock(_mutex);
    for (;;) {
      _wake.wait(lock, [&] { return _stop || !_jobs.empty(); });
      if (_jobs.empty()) return;
      std::function<void()> job = std::move(_jobs.front());
      _jobs.pop_front();
      lock.unlock();
      job();
      lock.lock();
      _delivered++;
      _wake.notify_all();
    }
  }

  std::mutex _mutex;
  std::condition_variable _wake;
  std::deque<std::function<void()>> _jobs;
  uint64_t _handed = 0, _delivered = 0;
  bool _stop = false;
  std::thread _thread;
};

}  // namespace

struct LocalAdvertising::Core {
  struct Ad {
    bool loading = false;
    bool loaded = false;
    double readyAt = 0;
    std::function<void(const AdReward&)> listener;  // guarded by `listeners`: the courier reads it
  };

  LocalAdOptions options;
  double clock = 0;  // unscaled seconds counted so far
  std::vector<std::weak_ptr<Ad>> ads;
  std::shared_ptr<Ad> shown;
  double showEndsAt = 0;
  uint64_t shows = 0;  // advertisements shown so far
  std::mutex listeners;
  // Last: it goes first, so no notice is still running when the rest goes.
  Courier courier;

  void Advance(double seconds) {
    clock += std::max(0.0, seconds);
    std::erase_if(ads, [](const std::weak_ptr<Ad>& a) { return a.expired(); });
    for (auto& weak : ads)
      if (auto ad = weak.lock(); ad && ad->loading && clock >= ad->readyAt - kSlack) {
        ad->loading = false;
        ad->loaded = true;
      }
    if (shown && clock >= showEndsAt - kSlack) {
      std::shared_ptr<Ad> watched = std::move(shown);
      shown.reset();
      courier.Deliver([this, watched] {
        std::function<void(const AdReward&)> listener;
        {
          std::lock_guard lock(listeners);
          listener = watched->listener;
        }
        if (listener) listener(AdReward{"Reward", 1});
      });
    }
  }
};

namespace {

class LocalRewardedAd final : public RewardedAd {
 public:
  explicit LocalRewardedAd(std::shared_ptr<LocalAdvertising::Core> core)
      : _core(std::move(core)), _ad(std::make_shared<LocalAdvertising::Core::Ad>()) {
    _core->ads.push_back(_ad);
  }
  ~LocalRewardedAd() override {
    {
      std::lock_guard lock(_core->listeners);
      _ad->listener = nullptr;
    }
    // Its card goes with it (the scene that showed it was left): no reward for anyone.
    if (_core->shown == _ad) _core->shown.reset();
  }

  void Load(const AdRequest&) override {
    if (_ad->loading || _ad->loaded) return;
    const LocalAdOptions& o = _core->options;
    if (o.fill == AdFill::NoFill) return;
    _ad->loading = true;
    _ad->readyAt = _core->clock + (o.fill == AdFill::Slow ? o.slowLoadSeconds : o.loadSeconds);
  }
  bool IsLoaded() const override { return _ad->loaded; }
  void Show() override {
    if (!_ad->loaded || _core->shown) return;
    _ad->loaded = false;
    _core->shown = _ad;
    _core->shows++;
    _core->showEndsAt = _core->clock + _core->options.watchSeconds;
  }
  void OnUserEarnedReward(std::function<void(const AdReward&)> listener) override {
    std::lock_guard lock(_core->listeners);
    _ad->listener = std::move(listener);
  }

 private:
  std::shared_ptr<LocalAdvertising::Core> _core;
  std::shared_ptr<LocalAdvertising::Core::Ad> _ad;
};

/// The card: counts the service's time every frame and, while an advertisement plays, is drawn
/// over everything and takes every press. Its elements live in a little scene of its own that no
/// game code sees; the engine never runs that scene's frames, the card lays it out and draws it.
class LocalAdCard final : public EngineSystem, public Overlay {
 public:
  explicit LocalAdCard(LocalAdvertising& service) : _service(service) {}

  void BeginFrame() override { _service.Advance(engine()->context().time().unscaledDeltaTime()); }
  bool shown() const override { return _service.showing(); }

  void DrawOverlay(DrawContext& ctx) override {
    if (!Refresh()) return;
    DrawUiTree(_root->transform(), ctx);
  }

  void PrepareOverlay(float pixelScale) override {
    if (!engine()) return;
    if (!_scene) Build();
    ApplyLayout(*_root);
    PrepareUiTree(_root->transform(), pixelScale);
  }

  void OverlayPointerDown(Vector2 p) override { _pressingClose = Refresh() && OnClose(p); }
  void OverlayPointerUp(Vector2 p) override {
    // The release must still be on the button, as with any button.
    const bool close = _pressingClose && Refresh() && OnClose(p);
    _pressingClose = false;
    if (close) _service.Close();
  }

 private:
  bool OnClose(Vector2 p) const {
    const auto* look = _close->gameObject()->GetComponent<Image>();
    return look && look->rect().Contains(p);
  }


  Image* AddImage(GameObject* parent, const char* name, const std::string& sprite, Color plain) {
    GameObject* o = _scene->CreateObject(name, parent->transform());
    auto* image = o->AddComponent<Image>();
    if (!sprite.empty()) image->sprite = _scene->engine().context().resources().Load<Sprite>(sprite);
    if (!image->sprite) image->SetColor(plain);
    return image;
  }
  Text* AddText(GameObject* parent, const char* name, Vector2 size, int fontSize, Color color) {
    auto* text = _scene->CreateObject(name, parent->transform())->AddComponent<Text>();
    text->size = size;
    text->fontSize = fontSize;
    text->alignment = TextAnchor::MiddleLeft;
    text->outline = 2;
    text->SetColor(color);
    return text;
  }

  /// The card's elements: a picture over the whole screen, and along its top the title, the
  /// countdown with its bar, and the close button in the corner.
  void Build() {
    const AdCardLook& look = _service.options().look;
    _scene = std::make_unique<Scene>(*engine(), "AdCard");
    _root = _scene->CreateObject("AdCard");
    _root->AddComponent<Canvas>();
    Image* card = AddImage(_root, "Card", look.card, look.shade);
    Fill(card);
    GameObject* header = _scene->CreateObject("Header", card->transform());
    auto* band = header->AddComponent<Image>();
    band->SetColor(Color{look.shade.r, look.shade.g, look.shade.b, 0.55f});
    AnchorTo(header, Anchor::Top, Anchor::Top, {0, 0});
    band->size = {static_cast<float>(engine()->context().screen().width()), 190};
    _title = AddText(header, "Title", {370, 64}, 40, look.ink);
    AnchorTo(_title, Anchor::TopLeft, Anchor::TopLeft, {30, -26});
    _countdown = AddText(header, "Countdown", {370, 44}, 28, look.ink);
    AnchorTo(_countdown, Anchor::TopLeft, Anchor::TopLeft, {30, -96});
    Image* track = AddImage(header, "Track", {}, Color{look.ink.r, look.ink.g, look.ink.b, 0.3f});
    track->size = {480, 12};
    AnchorTo(track, Anchor::BottomLeft, Anchor::BottomLeft, {30, 24});
    _bar = AddImage(track->gameObject(), "Bar", {}, look.accent);
    _bar->size = {480, 12};
    AnchorTo(_bar, Anchor::Left, Anchor::Left, {0, 0});
    Image* button = AddImage(header, "CloseButton", look.closeButton, look.ink);
    button->size = {84, 84};
    AnchorTo(button, Anchor::TopRight, Anchor::TopRight, {-26, -26});
    _close = button->gameObject()->AddComponent<Button>();
    Image* icon = AddImage(button->gameObject(), "Icon", look.closeIcon, look.shade);
    icon->size = {46, 46};
    icon->raycastTarget = false;
    AnchorTo(icon, Anchor::Center, {0, 3});
  }

  /// Brings the card up to date; false when nothing is shown.
  bool Refresh() {
    if (!_service.showing() || !engine()) return false;
    if (!_scene) Build();
    if (_textsOfShow != _service.shows()) {
      // Asked once per show: the player may have changed the language since the last one.
      const AdCardLook& look = _service.options().look;
      _texts = look.texts ? look.texts() : AdCardTexts{};
      _title->SetText(_texts.title);
      _textsOfShow = _service.shows();
    }
    const double left = _service.secondsLeft();
    const int whole = static_cast<int>(std::ceil(left - kSlack));
    std::string line = _texts.countdown;
    if (size_t at = line.find("{0}"); at != std::string::npos) line.replace(at, 3, std::to_string(whole));
    _countdown->SetText(line);
    const double total = _service.options().watchSeconds;
    _bar->size.x = total > 0 ? static_cast<float>(480 * std::clamp(1 - left / total, 0.0, 1.0)) : 480;
    ApplyLayout(*_root);
    return true;
  }

  LocalAdvertising& _service;
  std::unique_ptr<Scene> _scene;
  GameObject* _root = nullptr;
  Text* _title = nullptr;
  Text* _countdown = nullptr;
  Image* _bar = nullptr;
  Button* _close = nullptr;
  AdCardTexts _texts;
  uint64_t _textsOfShow = 0;  // the show the texts were asked for
  bool _pressingClose = false;
};

}  // namespace

LocalAdvertising::LocalAdvertising(LocalAdOptions options) : _core(std::make_shared<Core>()) {
  _core->options = std::move(options);
}

LocalAdvertising::~LocalAdvertising() = default;

const LocalAdOptions& LocalAdvertising::options() const { return _core->options; }

void LocalAdvertising::Initialize(std::function<void()> onInitialized) {
  if (onInitialized) _core->courier.Deliver(std::move(onInitialized));
}

std::unique_ptr<RewardedAd> LocalAdvertising::CreateRewardedAd(std::string_view) {
  return std::make_unique<LocalRewardedAd>(_core);
}

std::unique_ptr<EngineSystem> LocalAdvertising::MakeCard() { return std::make_unique<LocalAdCard>(*this); }

bool LocalAdvertising::showing() const { return _core->shown != nullptr; }

uint64_t LocalAdvertising::shows() const { return _core->shows; }

double LocalAdvertising::secondsLeft() const {
  return _core->shown ? std::max(0.0, _core->showEndsAt - _core->clock) : 0.0;
}

void LocalAdvertising::Close() { _core->shown.reset(); }

void LocalAdvertising::Advance(double seconds) { _core->Advance(seconds); }

}  // namespace eng
