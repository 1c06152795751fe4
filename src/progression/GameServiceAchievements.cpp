/*
 * Passes stored unlocks on to the game service. The constructor prepares the keys and identifiers
 * for each table row, and CheckAciv walks them, run by the sign-in event or by Start when the
 * player is already signed in. The stored report flags make repeated runs harmless.
 */
#include "progression/GameServiceAchievements.h"

#include "core/Contract.h"
#include "core/EventManager.h"
#include "platform/core/GameService.h"
#include "platform/core/Services.h"
#include "platform/store/Store.h"
#include "progression/Achievements.h"

// `at` throws on an index outside the table instead of reading past it.
std::string GameServiceAchievements::ServiceId(int index) {
  // The service issues one identifier per achievement; ours are the prefix and the table's name.
  return std::string(ORVANTA_GAME_SERVICE_ID_PREFIX) + std::string(Achievements::kTable.at(index).name);
}

std::string GameServiceAchievements::ServiceIdPrefix() { return ORVANTA_GAME_SERVICE_ID_PREFIX; }

GameServiceAchievements::GameServiceAchievements() {
  for (size_t i = 0; i < _achivDict.size(); i++) {
    const std::string_view name = Achievements::kTable[i].name;
    _achivDict[i] = {keys::Achievement(name), keys::GameServiceReported(name), ServiceId(static_cast<int>(i))};
  }
}

void GameServiceAchievements::OnEnable() {
  EventManager::Of(*this).OnGameServiceInit.Subscribe<&GameServiceAchievements::CheckAciv>(this);
}

void GameServiceAchievements::OnDestroy() {
  EventManager::Of(*this).OnGameServiceInit.Unsubscribe<&GameServiceAchievements::CheckAciv>(this);
}

void GameServiceAchievements::Start() {
  if (services().gameService->IsAuthenticated()) CheckAciv();
}

void GameServiceAchievements::CheckAciv() {
  if (!gameObject()) return;
  eng::Store& store = *services().store;
  eng::GameService& service = *services().gameService;
  for (const Entry& entry : _achivDict) {
    // Passes just the pair unlocked 1 and reported 0; anything else is skipped.
    if (store.Get(entry.reported) != 0 || store.Get(entry.unlocked) != 1) continue;
    // The answer is ignored by the empty callback, so the flag below records that a report was
    // sent, not that it was accepted.
    service.ReportProgress(entry.serviceId, 100.0, [](bool) {});
    store.Set(entry.reported, 1);
  }
}
