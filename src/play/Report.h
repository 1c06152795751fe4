#pragma once
/// What --report prints about a run: the scene, frames, game time, the last world's score and
/// generated platforms, deaths, continuations granted, the last world's live platforms (at the end,
/// fewest and most over its frames) and objects alive at the end, and the scenes loaded.
#include <string>

#include "core/EventManager.h"
#include "core/LevelGenerator.h"
#include "core/Score.h"
#include "platform/core/Engine.h"
#include "platform/core/Object.h"

namespace play {

class RunReport final : public eng::EngineSystem, public eng::Object {
 public:
  /// Counts the deaths and continuations `events` tells of (its engine's bus).
  explicit RunReport(EventManager& events);
  void SceneLoaded(eng::Scene& scene) override;
  void EndFrame() override;
  /// The JSON line.
  std::string Json(const eng::Engine& engine) const;
  int deaths() const { return _deaths; }
  int continues() const { return _continues; }

 private:
  void OnDead() { _deaths++; }
  void OnContinue() { _continues++; }
  ScopedConnection _onDead;
  ScopedConnection _onContinue;
  int _deaths = 0;
  int _continues = 0;
  double _score = 0;
  int _platforms = 0;
  int _live = 0, _liveMin = 0, _liveMax = 0;
  bool _liveSeen = false;
  int _objects = 0;
  eng::Ref<LevelGenerator> _generator;
  eng::Ref<Score> _scoreLabel;
};

}  // namespace play
