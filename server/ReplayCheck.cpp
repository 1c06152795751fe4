/*
 * Replays a recorded run headless and reports its final score, whether it ended and how many
 * frames were played. VerifyChildMain reads the record from disk and prints the result. PlayRecord
 * sets up services and an engine, installs the systems, loads the scene, then steps the engine
 * with the times the replay player hands out. RunEndWatch listens among the engine's systems
 * meanwhile, and is read once the loop stops.
 */
#include "server/ReplayCheck.h"

#include <charconv>
#include <cstdio>
#include <filesystem>

#include "app/LocalServices.h"
#include "content/Content.h"
#include "core/EventManager.h"
#include "core/Score.h"
#include "platform/core/Engine.h"
#include "platform/core/Object.h"
#include "platform/core/Random.h"
#include "play/Replays.h"
#include "play/Systems.h"

namespace orv::server {
namespace {

/// Follows the run while it plays: its score at each frame's end, deaths and continuations, and
/// whether another scene was asked for (the run's end: a portal, play again, the menu).
class RunEndWatch final : public eng::EngineSystem, public eng::Object {
 public:
  explicit RunEndWatch(EventManager& events) {
    _onDead = events.OnPlayerDead.Subscribe<&RunEndWatch::OnDead>(this);
    _onContinue = events.OnRewardedAdsRespawn.Subscribe<&RunEndWatch::OnContinue>(this);
  }
  void SceneLoading(std::string_view) override {
    // The first load is the run's own scene, so only a load asked for after it counts as leaving.
    if (_started) _left = true;
  }
  void SceneLoaded(eng::Scene& scene) override {
    if (!_started) _score = scene.FindObjectOfType<Score>();
    _started = true;
  }
  void EndFrame() override {
    // Once the run has left, the score stays that of the last frame before, whatever the next
    // scene does.
    if (_left) return;
    if (Score* s = _score.Get()) _last = s->score();
  }
  double score() const { return _last; }
  // A death matched by a continuation does not end the run: two deaths and one continuation do.
  bool ended() const { return _left || _deaths > _continues; }

 private:
  void OnDead() { _deaths++; }
  void OnContinue() { _continues++; }
  ScopedConnection _onDead, _onContinue;
  eng::Ref<Score> _score;
  double _last = 0;
  bool _started = false, _left = false;
  int _deaths = 0, _continues = 0;
};

}  // namespace

ReplayOutcome PlayRecord(eng::RunRecord record, const std::string& scratchDir) {
  ReplayOutcome out;
  LocalServices services;
  // A failure here, or an unknown scene below, returns the default outcome: score 0, not ended, 0
  // frames.
  if (!services.Open(scratchDir, scratchDir + "/cache")) return out;
  eng::Engine engine(services.table());
  engine.context().random().InitState(0);
  content::RegisterScenes(engine);
  // Copied, as is the frame count further down, because the record is moved into Play before
  // either is used.
  const std::string scene = record.start.scene;
  if (!engine.HasScene(scene)) return out;
  play::SystemOptions so;
  so.headless = true;
  play::InstallSystems(engine, so);
  services.InstallSystems(engine);
  auto watch = std::make_unique<RunEndWatch>(EventManager::Of(engine));
  // The engine takes the watch over, so this pointer is good only while the engine lives.
  RunEndWatch* w = watch.get();
  engine.AddSystem(std::move(watch));
  play::ReplayOptions ro;
  ro.build = ORVANTA_VERSION;
  play::Replays* replays = play::Replays::Install(engine, ro);
  const size_t frames = record.frames.size();
  replays->Play(std::move(record), false);
  engine.LoadSceneNow(scene);
  // One frame per recorded frame, never more: the frame limit is the record's own length.
  for (size_t n = 0; n <= frames && replays->watching() && engine.KeepRunning(); n++) {
    std::optional<double> step = replays->player().NextStep();
    if (!step) break;
    engine.Frame(*step);
    out.frames++;
  }
  out.score = w->score();
  out.ended = w->ended();
  return out;
}

int VerifyChildMain(const std::string& path) {
  eng::RecordReadResult r = eng::ReadRunRecord(path);
  if (r.error != eng::RecordError::None) {
    std::fprintf(stderr, "orvanta-server: cannot play \"%s\": it %s\n", path.c_str(), r.message.c_str());
    return 3;
  }
  const std::string scratch = std::filesystem::path(path).parent_path() / "scratch";
  std::error_code ec;
  std::filesystem::create_directories(scratch, ec);
  ReplayOutcome o = PlayRecord(std::move(r.record), scratch);
  // The shortest form of a double that reads back exactly takes at most 24 characters, so 31 and
  // the terminator are enough.
  char score[32];
  *std::to_chars(score, score + sizeof score - 1, o.score).ptr = '\0';
  std::printf("{\"score\":%s,\"ended\":%s,\"frames\":%ld}\n", score,
              o.ended ? "true" : "false", o.frames);
  std::fflush(stdout);
  return 0;
}

}  // namespace orv::server
