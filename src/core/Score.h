#pragma once
/// On the score label: adds up the run's score changes with the growing bonus of multiplied ones,
/// shows the total, keeps the world's best and last score, and announces the score on death.
#include <string>

#include "platform/core/Behaviour.h"
#include "platform/render/Text.h"

class Score final : public eng::Behaviour {
  ENG_COMPONENT(Score)
 public:
  void OnEnable() override;
  void OnDestroy() override;
  void Start() override;

  /// Handler of the score-change event.
  void ChangeScore(double score, bool isMultiplier);
  /// Stores the best and the last score of this world.
  void UpdateBestScore();
  /// Handler of the player-dead event.
  void ShowBestScore();

  double score() const { return _score; }
  double bestScore() const { return _bestScore; }

 private:
  eng::Ref<eng::Text> _scoreText;
  double _score = 0;
  double _bestScore = 0;
  float _scoreMultiplier = 0;
  bool _passedBest = false;  // the run has passed the best stored when it started
  std::string _sceneName;
};
