#include "core/EventManager.h"

#include <mutex>
#include <new>
#include <vector>

namespace {

// Subscribe/Unsubscribe calls now between reading an old list and finishing with it. All the
// operations on it and on the events' list pointers are sequentially consistent: when
// CollectGarbage sees zero after taking a batch, every writer that could have read a list of the
// batch has finished, and any writer that starts later reads a newer list.
std::atomic<int> gWriters{0};

struct Graveyard {
  std::mutex mutex;
  std::vector<void*> lists;
};

// Never destroyed, so late raisers and writers during shutdown still find it.
Graveyard& Grave() {
  static Graveyard* grave = new Graveyard;
  return *grave;
}

// Only CollectGarbage touches it (main thread); swapping it with the graveyard's vector keeps
// both capacities, so a steady game frees without allocating.
std::vector<void*> gBatch;

}  // namespace

namespace event_detail {

WriteScope::WriteScope() noexcept { gWriters.fetch_add(1); }
WriteScope::~WriteScope() { gWriters.fetch_sub(1); }

uint64_t NextSerial() noexcept {
  static std::atomic<uint64_t> next{1};
  return next.fetch_add(1, std::memory_order_relaxed);
}

void Retire(void* list) {
  Graveyard& g = Grave();
  std::lock_guard lock(g.mutex);
  g.lists.push_back(list);
}

}  // namespace event_detail

void EventManager::CollectGarbage() {
  Graveyard& g = Grave();
  gBatch.clear();
  {
    std::lock_guard lock(g.mutex);
    if (g.lists.empty()) return;
    gBatch.swap(g.lists);
  }
  if (gWriters.load() != 0) {
    // Someone may still be copying out of one of these; keep them for the next frame.
    std::lock_guard lock(g.mutex);
    g.lists.insert(g.lists.end(), gBatch.begin(), gBatch.end());
    gBatch.clear();
    return;
  }
  for (void* list : gBatch) ::operator delete(list);
  gBatch.clear();
}

size_t EventManager::PendingGarbage() {
  Graveyard& g = Grave();
  std::lock_guard lock(g.mutex);
  return g.lists.size();
}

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
  CollectGarbage();
}
