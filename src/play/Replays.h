#pragma once
/// Every world run is recorded; the latest and the best run of each world are kept in the data
/// folder ("replays/World1.latest.orvrec", "replays/World1.best.orvrec": a new best replaces the
/// old one), and either can be watched again. --record FILE also writes the whole session to FILE,
/// and --replay FILE plays one back. While a record plays, the HUD marks it as a replay with a
/// speed switch (1x, 2x) and a skip; the stored settings are a throw-away copy of those the run
/// started with, and the player's own input is kept away from the game.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/Score.h"
#include "frontend/ReplayControl.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Engine.h"
#include "platform/core/InputEvent.h"
#include "platform/core/Object.h"
#include "platform/render/Canvas.h"
#include "platform/render/Text.h"
#include "platform/replay/Replay.h"
#include "platform/store/Store.h"

namespace play {

struct ReplayOptions {
  std::string build;       // the game's version, kept in every record
  std::string dataDir;     // where each world's latest and best runs are kept; empty: nowhere
  std::string recordFile;  // the whole session is also recorded here (empty: not)
  /// Where the record of each finished world run is copied too, a new path at each call (the
  /// online service's queue of runs); empty: nowhere.
  std::function<std::string()> finishedRun = {};
};

class Replays final : public ReplayControl {
 public:
  /// Where the record of `world` is kept in `dataDir`.
  static std::string PathOf(const std::string& dataDir, std::string_view world, Which which);
  /// Adds the system to `engine`; call it after the input system is added.
  static Replays* Install(eng::Engine& engine, ReplayOptions options);

  explicit Replays(ReplayOptions options);
  ~Replays() override;

  /// A record of `world` is kept (a run that reached its end).
  bool Has(std::string_view world, Which which) const override;
  /// The run of `world` is being recorded now.
  bool Recording(std::string_view world) const override { return _world.recording() && _worldRun == world; }
  /// Watches the kept record of `world` from the next scene load on, then goes back to the menu.
  /// Latest while that world's run is on ends the run's record first. False (one log line, and a
  /// notice on the screen for a few seconds) when there is no record or it cannot be played: one
  /// of another version, damaged, holding no frames or playing no world. While it plays the game
  /// service, the share sheet and the opener are stand-ins that reach nothing of the player's.
  bool Watch(std::string_view world, Which which) override;
  /// Watches the run of `world` that has just ended (from its end-of-run panel), then is back in
  /// that run where it stood: the same panel with the same offers, the player's own settings and
  /// input, and the run's record going on. A skip runs the rest of the record undrawn.
  bool WatchAndReturn(std::string_view world) override;
  /// A record is playing that comes back to its run at its end.
  bool returnsToRun() const override { return (_watching || _pending) && _after == After::Run; }
  /// The rest of such a record is being run undrawn (a skip).
  bool fastForwarding() const { return _watching && _fastForward; }
  /// Plays `record` from the next scene load on (the caller loads its scene); one without frames
  /// is not played (one log line). `backToMenu`: at its
  /// end, or on a skip, the menu follows; otherwise the playback just ends (ended()).
  void Play(eng::RunRecord record, bool backToMenu);
  /// A record is playing.
  bool watching() const override { return _watching; }
  /// A playback that does not go back to the menu has ended (its frames ran out, or a skip).
  bool ended() const { return _ended; }
  /// Recorded frames per frame of the loop while watching: 1 or 2, many while fast-forwarding.
  int speed() const { return fastForwarding() ? kFastForwardFrames : _speed; }
  static constexpr int kFastForwardFrames = 240;
  void ToggleSpeed() { _speed = _speed == 1 ? 2 : 1; }
  /// Stops watching at the end of this frame; a record that comes back to its run runs its rest
  /// undrawn first.
  void Skip();
  /// Ends the records being made (the run's score in their end), keeps a new best, and waits for
  /// the files to be written (quit).
  void Finish();

  eng::RunPlayer& player() { return _player; }
  eng::RunRecorder& worldRecorder() { return _world; }

  /// Hands its recorders and player the engine's context.
  void Added() override;
  void BeginFrame() override;
  void EndFrame() override;
  void SceneLoading(std::string_view name) override;
  void SceneLoaded(eng::Scene& scene) override;

 private:
  enum class After { Menu, End, Run };
  bool StartWatching(std::string_view world, Which which, After after);
  void EndWorldRun();
  void StopWatching();
  void BackToRun();
  bool KeepDuringReplay(const eng::InputEvent& e);
  void BuildMarker(eng::Scene& scene);
  /// The player's own services again (the settings, the game service, the share sheet, the
  /// opener, the cache folder) after a playback.
  void RestoreServices();
  /// Says on the screen, for a few seconds, that the record asked for cannot be played.
  void ShowRefusal();
  void ShowSpeed();

  ReplayOptions _options;
  eng::RunRecorder _world;
  std::unique_ptr<eng::RunRecorder> _session;
  bool _sessionStarted = false;
  eng::RunPlayer _player;
  std::string _worldRun;  // the world being recorded
  eng::Ref<Score> _score;
  double _lastScore = 0;
  std::map<std::string, double, std::less<>> _best;

  std::optional<eng::RunRecord> _pending;  // to play from the next scene load
  After _pendingAfter = After::End;
  bool _watching = false;
  After _after = After::End;
  bool _fastForward = false;
  bool _ended = false;
  bool _skip = false;
  bool _leaving = false;  // the menu is loading after a playback
  int _speed = 1;
  eng::Store* _realStore = nullptr;
  eng::FrameStore* _realFrameStore = nullptr;
  std::unique_ptr<eng::Store> _copy;
  std::unique_ptr<eng::Store> _retiredCopy;  // a run back from watching may still hold on to it this scene
  eng::Ref<eng::UiElement> _speedButton, _skipButton;
  eng::Ref<eng::Text> _speedLabel;
  eng::Services _real;  // the player's services, put back after watching
  static constexpr float kRefusalSeconds = 3;
  eng::Ref<eng::GameObject> _refusal;
  float _refusalLeft = 0;
};

}  // namespace play
