/*
 * Frees replaced observer lists late, finds the bus for a component or engine, and empties the bus
 * for tests.
 */
#include "core/EventManager.h"

#include <new>

#include "platform/core/Context.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

namespace event_detail {

// Events are declared after the graveyard and so are destroyed first; no writer check is made
// here.
Graveyard::~Graveyard() {
  for (void* list : _lists) ::operator delete(list);
}

void Graveyard::Retire(void* list) {
  std::lock_guard lock(_mutex);
  _lists.push_back(list);
}

void Graveyard::Collect() {
  _batch.clear();
  {
    std::lock_guard lock(_mutex);
    if (_lists.empty()) return;
    _batch.swap(_lists);
  }
  // The batch was taken before this test, and that order matters: a writer that registers after a
  // zero is seen can no longer load a list from the batch.
  if (_writers.load() != 0) {
    // Someone may still be copying out of one of these; keep them for the next frame.
    std::lock_guard lock(_mutex);
    _lists.insert(_lists.end(), _batch.begin(), _batch.end());
    _batch.clear();
    return;
  }
  // Entries are trivially destructible, so releasing the raw block is enough.
  for (void* list : _batch) ::operator delete(list);
  _batch.clear();
}

size_t Graveyard::Pending() {
  std::lock_guard lock(_mutex);
  return _lists.size();
}

}  // namespace event_detail

EventManager& EventManager::Of(const eng::Component& component) { return component.context().Get<EventManager>(); }

EventManager& EventManager::Of(eng::Engine& engine) { return engine.context().Get<EventManager>(); }

void EventManager::ResetForTests() {
  OnScoreChange.Clear();
  OnEnoughPlatforms.Clear();
  OnDestroyPlatform.Clear();
  OnPlayerDead.Clear();
  OnShowScore.Clear();
  OnAchievement.Clear();
  OnChangeTutorial.Clear();
  OnAddCrystal.Clear();
  OnChangeSkin.Clear();
  OnPlaySound.Clear();
  OnChangeLanguage.Clear();
  OnOpenMenu.Clear();
  OnCloseMenu.Clear();
  OnBuySkin.Clear();
  OnAddCrystalUpdateUI.Clear();
  OnChangeVolume.Clear();
  OnCheckQuest.Clear();
  OnRewardedAdsRespawn.Clear();
  OnGameServiceInit.Clear();
  // Clear only retires the lists, so this call is what frees them.
  CollectGarbage();
}
