#include "core/Score.h"

#include "core/Contract.h"
#include "core/EventManager.h"
#include "platform/core/Number.h"
#include "platform/core/Services.h"
#include "platform/store/Store.h"

void Score::OnEnable() {
  EventManager::Of(*this).OnScoreChange.Subscribe<&Score::ChangeScore>(this);
  EventManager::Of(*this).OnPlayerDead.Subscribe<&Score::ShowBestScore>(this);
}

void Score::OnDestroy() {
  EventManager::Of(*this).OnScoreChange.Unsubscribe<&Score::ChangeScore>(this);
  EventManager::Of(*this).OnPlayerDead.Unsubscribe<&Score::ShowBestScore>(this);
}

void Score::Start() {
  _sceneName = scene()->name();
  _bestScore = eng::ParseNumber(services().store->Get(keys::BestScore(_sceneName)));
  _scoreText = gameObject()->GetComponent<eng::Text>();
}

void Score::ChangeScore(double score, bool isMultiplier) {
  double points = score;
  if (isMultiplier) {
    // The bonus is worked out in single precision: 5 x the number of multiplied changes so far.
    points = score + static_cast<double>(5.0f * _scoreMultiplier);
    _scoreMultiplier += 1;
  }
  _score += points;
  if (eng::Text* label = _scoreText.Get()) label->SetText(eng::FormatNumber(_score));
  UpdateBestScore();
  EventManager::Of(*this).SendAchievement(achievements::TotalPointsEarned, points);
  EventManager::Of(*this).SendCheckQuest(quests::Score, static_cast<int>(points));
}

void Score::UpdateBestScore() {
  // _bestScore keeps the value read at the start, so every change past it rewrites the best.
  if (_sceneName.empty()) _sceneName = scene()->name();
  eng::Store& store = *services().store;
  if (_score > _bestScore) {
    store.Set(keys::BestScore(_sceneName), eng::FormatNumber(_score));
    // The run has just passed the world's best: that goes to the file at once, the rest of the
    // run's rises within a second.
    if (!_passedBest) store.SaveNow();
    _passedBest = true;
  }
  store.Set(keys::LastScore(_sceneName), eng::FormatNumber(_score));
}

void Score::ShowBestScore() {
  // The run's last score and best go to the file with this frame.
  services().store->SaveNow();
  EventManager::Of(*this).SendPlaySound(sounds::Falling);
  EventManager::Of(*this).SendShowScore(_score);
}
