#include "play/Replays.h"

#include <filesystem>

#include "content/Art.h"
#include "content/Scenes.h"
#include "core/Contract.h"
#include "frontend/LocalizationText.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/OwnFiles.h"
#include "platform/core/Time.h"
#include "platform/input/EventPump.h"
#include "platform/render/Layout.h"
#include "platform/render/Renderer.h"
#include "platform/ui/UiSystem.h"

namespace play {
namespace {

constexpr const char* kTag = "replay";

bool IsWorld(std::string_view scene) { return content::FindWorld(scene) != nullptr; }

}  // namespace

std::string Replays::PathOf(const std::string& dataDir, std::string_view world, Which which) {
  return (std::filesystem::path(dataDir) / "replays" /
          (std::string(world) + (which == Which::Best ? ".best.orvrec" : ".latest.orvrec")))
      .string();
}

Replays* Replays::Install(eng::Engine& engine, ReplayOptions options) {
  auto r = std::make_unique<Replays>(std::move(options));
  Replays* out = r.get();
  engine.AddSystem(std::move(r));
  return out;
}

Replays::Replays(ReplayOptions options) : _options(std::move(options)) {
  if (!_options.recordFile.empty()) _session = std::make_unique<eng::RunRecorder>();
  // The best scores kept so far, read once from each record's end alone (a record is read whole
  // only when it is watched): a new best is told from them at a run's end.
  if (_options.dataDir.empty()) return;
  for (const content::WorldTheme& w : content::Worlds())
    if (std::optional<eng::RecordEnd> end = eng::ReadRecordEnd(PathOf(_options.dataDir, w.scene, Which::Best)))
      _best[std::string(w.scene)] = end->score;
}

void Replays::Added() {
  eng::Context& context = engine()->context();
  _world.UseContext(context);
  _player.UseContext(context);
  if (_session) _session->UseContext(context);
}

Replays::~Replays() { Finish(); }

bool Replays::Has(std::string_view world, Which which) const {
  if (_options.dataDir.empty()) return false;
  std::error_code ec;
  return std::filesystem::exists(PathOf(_options.dataDir, world, which), ec);
}

void Replays::EndWorldRun() {
  if (!_world.recording()) return;
  _world.Stop(eng::RecordEnd{_lastScore});
  const std::string latest = PathOf(_options.dataDir, _worldRun, Which::Latest);
  // A whole copy, once the record is written, for the server to take when it answers.
  if (_options.finishedRun && !_options.dataDir.empty()) _world.writer().Copy(latest, _options.finishedRun());
  auto best = _best.find(_worldRun);
  if (best == _best.end() || _lastScore > best->second) {
    _world.writer().Copy(latest, PathOf(_options.dataDir, _worldRun, Which::Best));
    _best[_worldRun] = _lastScore;
  }
}

void Replays::Finish() {
  EndWorldRun();
  if (_session && _session->recording()) _session->Stop(eng::RecordEnd{_lastScore});
  _world.writer().Flush();
  if (_session) _session->writer().Flush();
}

bool Replays::Watch(std::string_view world, Which which) { return StartWatching(world, which, After::Menu); }

bool Replays::WatchAndReturn(std::string_view world) { return StartWatching(world, Which::Latest, After::Run); }

void Replays::Skip() {
  if (_after == After::Run && _watching) {
    // The run must stand where it stood: the rest of the record is run, but not drawn.
    if (!_fastForward)
      if (auto* renderer = engine() ? engine()->system<eng::Renderer>() : nullptr) renderer->SetPaused(true);
    _fastForward = true;
    return;
  }
  _skip = true;
}

bool Replays::StartWatching(std::string_view world, Which which, After after) {
  if (_watching || _pending) return false;
  if (which == Which::Latest && _world.recording() && _worldRun == world) EndWorldRun();
  _world.writer().Flush();
  const std::string path = PathOf(_options.dataDir, world, which);
  // A record that cannot be played says so on the screen: the player stays where the button was.
  auto refuse = [&](const std::string& why) {
    eng::LogWarning(kTag, "cannot watch \"" + path + "\": " + why);
    ShowRefusal();
    return false;
  };
  eng::RecordReadResult r = eng::ReadRunRecord(path);
  if (r.error != eng::RecordError::None) return refuse("it " + r.message);
  if (r.record.start.build != _options.build)
    return refuse("it was recorded by another version (" + r.record.start.build + ")");
  const std::string scene = r.record.start.scene;
  if (!engine() || !engine()->HasScene(scene) || !IsWorld(scene)) return refuse("it plays no world (\"" + scene + "\")");
  _pending = std::move(r.record);
  _pendingAfter = after;
  _ended = false;
  engine()->LoadScene(scene);
  return true;
}

void Replays::Play(eng::RunRecord record, bool backToMenu) {
  if (record.frames.empty()) {
    // Nothing would ever end it: no frame of it runs, so nothing can press Skip.
    eng::LogWarning(kTag, "a record with no frames is not played");
    return;
  }
  _pending = std::move(record);
  _pendingAfter = backToMenu ? After::Menu : After::End;
  _ended = false;
}

void Replays::SceneLoading(std::string_view name) {
  eng::Engine* e = engine();
  _retiredCopy.reset();
  if (_leaving) {
    // Back from watching: the game's own settings and input again.
    _leaving = false;
    RestoreServices();
    _copy.reset();
  }
  _refusal = {};
  if (_pending && e) {
    // A record starts here: from what its run started with, on a throw-away copy of the settings.
    EndWorldRun();
    _copy = std::make_unique<eng::Store>();
    _copy->OpenInMemory();
    eng::ApplySettings(_pending->start, *_copy);
    if (!_realStore) {
      _realStore = e->services().store;
      _realFrameStore = e->services().frameStore;
      _real = e->services();
    }
    e->services().store = _copy.get();
    e->services().frameStore = _copy.get();
    // What the run reported, shared or opened is not the player's to report again: the game
    // service, the share sheet and the opener are the engine's stand-ins, and there is no cache
    // folder. (The advertising service stays: a continuation the run earned plays as it did.)
    e->services().gameService = e->standIns().gameService;
    e->services().shareSheet = e->standIns().shareSheet;
    e->services().urlOpener = e->standIns().urlOpener;
    e->services().cacheDir.clear();
    eng::ApplyStart(_pending->start, e->context());
    _player.Play(std::move(*_pending));
    _pending.reset();
    _watching = true;
    _after = _pendingAfter;
    _fastForward = false;
    _skip = false;
    _speed = 1;
    if (auto* pump = e->system<eng::EventPump>())
      pump->SetFilter([this](const eng::InputEvent& ev) { return KeepDuringReplay(ev); });
    return;
  }
  if (_watching) return;
  const eng::Store* store = e ? e->services().store : nullptr;
  if (_session && !_sessionStarted) {
    _sessionStarted = true;
    _session->Start(eng::StartHere(engine()->context(), _options.build, std::string(name), store), {_options.recordFile});
  }
  EndWorldRun();
  if (!_options.dataDir.empty() && IsWorld(name)) {
    // The folder is the game's own: a link in its place is replaced, never written through.
    const std::string folder = (std::filesystem::path(_options.dataDir) / "replays").string();
    if (std::string why; !eng::MakeOwnFolder(folder, &why)) eng::LogWarning(kTag, why);
    _worldRun = std::string(name);
    _lastScore = 0;
    _world.Start(eng::StartHere(engine()->context(), _options.build, _worldRun, store),
                 {PathOf(_options.dataDir, _worldRun, Which::Latest)});
  }
}

void Replays::SceneLoaded(eng::Scene& scene) {
  _score = scene.FindObjectOfType<Score>();
  if (!_score.Get()) _lastScore = 0;
  if (_watching) BuildMarker(scene);
}

void Replays::BeginFrame() {
  // The record's input first; the recorders then keep what the game reads.
  _player.BeginFrame();
  if (_session) _session->BeginFrame();
  _world.BeginFrame();
}

void Replays::StopWatching() {
  if (_after == After::Run) {
    BackToRun();
    return;
  }
  _watching = false;
  _player.Stop();
  if (auto* pump = engine() ? engine()->system<eng::EventPump>() : nullptr) pump->SetFilter(nullptr);
  if (_after == After::Menu) {
    _leaving = true;
    // The record may end on a panel that stopped the clock; the menu runs.
    engine()->context().time().SetTimeScale(1);
    engine()->LoadScene(scenes::MainMenu);
  } else {
    _ended = true;
  }
}

void Replays::RestoreServices() {
  eng::Engine* e = engine();
  if (e && _realStore) {
    e->services().store = _realStore;
    e->services().frameStore = _realFrameStore;
    e->services().gameService = _real.gameService;
    e->services().shareSheet = _real.shareSheet;
    e->services().urlOpener = _real.urlOpener;
    e->services().cacheDir = _real.cacheDir;
  }
  _realStore = nullptr;
}

void Replays::BackToRun() {
  // The record has been played to its last frame: the scene stands where the run stood when the
  // player chose to watch it, and from here on it is the player's run again.
  eng::Engine* e = engine();
  _watching = false;
  _fastForward = false;
  eng::RunRecord played = _player.record();
  _player.Stop();
  if (auto* pump = e ? e->system<eng::EventPump>() : nullptr) pump->SetFilter(nullptr);
  if (auto* renderer = e ? e->system<eng::Renderer>() : nullptr) renderer->SetPaused(false);
  RestoreServices();
  _retiredCopy = std::move(_copy);
  if (eng::Scene* scene = e ? e->activeScene() : nullptr)
    if (eng::GameObject* marker = scene->Find(objects::ReplayMarker)) scene->Destroy(marker);
  // The run's record goes on from the frames just played, which are the run's own.
  if (!_options.dataDir.empty() && IsWorld(played.start.scene)) {
    _worldRun = played.start.scene;
    _world.Resume(played, {PathOf(_options.dataDir, _worldRun, Which::Latest)});
  }
}

void Replays::EndFrame() {
  if (eng::GameObject* notice = _refusal.Get()) {
    _refusalLeft -= engine()->context().time().unscaledDeltaTime();
    if (_refusalLeft <= 0) {
      notice->scene()->Destroy(notice);
      _refusal = {};
    }
  }
  if (Score* s = _score.Get()) _lastScore = s->score();
  _player.EndFrame();
  if (_watching && (_skip || _player.finished())) {
    if (_player.finished() && !_player.record().end)
      eng::LogInfo(kTag, "the record ends at frame " + std::to_string(_player.played()) + ", before its run ended");
    StopWatching();
  }
}

bool Replays::KeepDuringReplay(const eng::InputEvent& e) {
  using Kind = eng::InputEvent::Kind;
  auto hit = [](const eng::Ref<eng::UiElement>& ref, eng::Vector2 p) {
    const eng::UiElement* look = ref.Get();
    return look && look->rect().Contains(p);
  };
  auto press = [&](eng::Vector2 p) {
    if (hit(_speedButton, p)) {
      ToggleSpeed();
      ShowSpeed();
    } else if (hit(_skipButton, p)) {
      Skip();
    }
  };
  switch (e.kind) {
    case Kind::WindowResized:
    case Kind::GamepadAdded:
    case Kind::GamepadRemoved:
      return true;
    case Kind::KeyDown:
    case Kind::KeyUp:
      if (e.key == eng::Key::F11 || ((e.key == eng::Key::Return || e.key == eng::Key::KeypadEnter) && e.alt)) return true;
      if (e.kind == Kind::KeyDown && !e.repeat && (e.key == eng::Key::Escape || e.key == eng::Key::Back)) Skip();
      return false;
    case Kind::MouseDown:
      if (!e.fromTouch && e.button == eng::MouseButton::Left) press(eng::WindowToCanvas(engine()->context().screen(), e.x, e.y, e.windowId));
      return false;
    case Kind::FingerDown:
      press(eng::TouchToCanvas(engine()->context().screen(), e.x, e.y, e.windowId));
      return false;
    default:
      return false;
  }
}

void Replays::ShowSpeed() {
  if (eng::Text* t = _speedLabel.Get()) t->SetText(_speed == 2 ? "2x" : "1x");
}

void Replays::ShowRefusal() {
  eng::Engine* e = engine();
  eng::Scene* s = e ? e->activeScene() : nullptr;
  if (!s) return;
  if (eng::GameObject* old = _refusal.Get()) s->Destroy(old);
  eng::GameObject* canvas = s->CreateObject(objects::ReplayNotice.data());
  canvas->AddComponent<eng::Canvas>()->sortingOrder = 1000;
  eng::Image* card = content::Picture(*s, canvas, "Card", paths::ui::Panel, {480, 150});
  eng::AnchorTo(card, eng::Anchor::Center, {0, 0});
  eng::Text* label = content::LocalizedLabel(*s, card->gameObject(), "Label", "ID_REPLAY_UNPLAYABLE", {420, 110}, 28);
  label->SetColor(content::palette::Ink);
  eng::AnchorTo(label, eng::Anchor::Center, {0, 0});
  _refusal = canvas;
  _refusalLeft = kRefusalSeconds;
}

void Replays::BuildMarker(eng::Scene& s) {
  // Its own canvas over all the scene's; nothing of it catches a press of the record's, so the
  // run plays as it was played. The player's own presses are read before they reach the game.
  eng::GameObject* canvas = s.CreateObject(objects::ReplayMarker.data());
  canvas->AddComponent<eng::Canvas>()->sortingOrder = 1000;
  eng::GameObject* bar = s.CreateObject("Bar", canvas->transform());
  eng::HorizontalStack(bar, {.spacing = 14});
  eng::AnchorTo(bar, eng::Anchor::Bottom, {0, 24});

  eng::Image* tag = content::Picture(s, bar, "Tag", paths::ui::Button, {200, 60});
  tag->SetColor({0.85f, 0.2f, 0.25f, 1});
  eng::Text* label = content::LocalizedLabel(s, tag->gameObject(), "Label", "ID_REPLAY", {170, 44}, 28);
  label->SetColor(content::palette::White);
  eng::AnchorTo(label, eng::Anchor::Center, {0, 3});

  eng::Image* speed = content::Picture(s, bar, "Speed", paths::ui::ButtonRound, {64, 64});
  _speedButton = speed;
  eng::Text* speedText = content::Label(s, speed->gameObject(), "Label", {56, 40}, 26, eng::TextAnchor::MiddleCenter);
  speedText->SetColor(content::palette::White);
  eng::AnchorTo(speedText, eng::Anchor::Center, {0, 3});
  _speedLabel = speedText;
  ShowSpeed();

  eng::Image* skip = content::Picture(s, bar, "Skip", paths::ui::ButtonBlue, {170, 60});
  _skipButton = skip;
  eng::Text* skipText = content::LocalizedLabel(s, skip->gameObject(), "Label", "ID_SKIP", {150, 44}, 26);
  skipText->SetColor(content::palette::White);
  eng::AnchorTo(skipText, eng::Anchor::Center, {0, 3});
}

}  // namespace play
