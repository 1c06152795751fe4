/*
 * Answers two events of a run. A platform count that matches a stage loads that stage's picture
 * into the second image and fades it in over the first, each step starting the next as a new
 * coroutine. The last step hands the picture to the first image, which frees the second for the
 * next stage. The score event fills in the end panel, shows it and stops the clock.
 */
#include "worlds/ChangeBackground.h"

#include "core/Contract.h"
#include "core/EventManager.h"
#include "frontend/CVSParser.h"
#include "platform/core/Context.h"
#include "platform/core/Number.h"
#include "platform/core/Resources.h"
#include "platform/core/Services.h"
#include "platform/core/Time.h"
#include "platform/store/Store.h"

void ChangeBackground::Fields(eng::FieldVisitor& v) {
  v(*this, firstImageField, secondImageField, endGameBackgroundField, endScoreField, bestScoreField);
}

void ChangeBackground::Awake() { _langId = services().store->Get(keys::LangId); }

void ChangeBackground::OnEnable() {
  EventManager::Of(*this).OnEnoughPlatforms.Subscribe<&ChangeBackground::CheckBackground>(this);
  EventManager::Of(*this).OnShowScore.Subscribe<&ChangeBackground::ShowBackground>(this);
}

void ChangeBackground::OnDestroy() {
  EventManager::Of(*this).OnEnoughPlatforms.Unsubscribe<&ChangeBackground::CheckBackground>(this);
  EventManager::Of(*this).OnShowScore.Unsubscribe<&ChangeBackground::ShowBackground>(this);
}

void ChangeBackground::CheckBackground(int stage) {
  if (stage > _stages.back()) return;
  // The first two entries are never compared: index i selects picture number i.
  for (size_t i = 2; i < _stages.size(); i++) {
    // Only an exact match starts a fade: 200 is found at index 3 and loads picture 3, while 150
    // loads nothing.
    if (_stages[i] != stage) continue;
    _stageImage = context().resources().Load<eng::Sprite>(paths::StageBackground(scene()->name(), static_cast<int>(i)));
    if (eng::Image* second = _secondImage.Get()) second->sprite = _stageImage;
    StartCoroutine(ChangeImage(255, 0));
    break;
  }
}

eng::Routine ChangeBackground::ChangeImage(uint8_t timer, uint8_t timer2) {
  co_await eng::WaitForSeconds(0.04f);
  // Steps of 3 reach 255 exactly after 85 rounds, about 3.4 seconds. The end test is for equality,
  // so a step that does not divide 255 would wrap the byte past it.
  timer = static_cast<uint8_t>(timer - 3);
  timer2 = static_cast<uint8_t>(timer2 + 3);
  eng::Image* first = _firstImage.Get();
  eng::Image* second = _secondImage.Get();
  if (timer2 == 255) {
    // The first image must take the new picture before it turns opaque again, or the old one would
    // flash back.
    if (first && second) first->sprite = second->sprite;
    if (first) first->SetColor({1, 1, 1, 1});
    if (second) second->SetColor({1, 1, 1, 0});
    co_return;
  }
  if (first) first->SetColor({1, 1, 1, timer / 255.0f});
  if (second) second->SetColor({1, 1, 1, timer2 / 255.0f});
  StartCoroutine(ChangeImage(timer, timer2));
}

void ChangeBackground::ShowBackground(double score) {
  BestScore();
  if (eng::Text* line = _endScore.Get())
    line->SetText(CVSParser::Of(*this).GetTextFromId("ID_SCORE", _langId) + " " + eng::FormatNumber(score));
  if (eng::GameObject* panel = _endGameBackground.Get()) panel->SetActive(true);
  // The scale stays 0 until something sets it again, as ChangeLevel::Leave does.
  time().SetTimeScale(0);
}

void ChangeBackground::BestScore() {
  double best = eng::ParseNumber(services().store->Get(keys::BestScore(scene()->name())));
  if (eng::Text* line = _bestScore.Get())
    line->SetText(CVSParser::Of(*this).GetTextFromId("ID_BEST", _langId) + ": " + eng::FormatNumber(best));
}
