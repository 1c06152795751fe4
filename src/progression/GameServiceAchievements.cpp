#include "progression/GameServiceAchievements.h"

#include "core/Contract.h"
#include "core/EventManager.h"
#include "platform/core/GameService.h"
#include "platform/core/Services.h"
#include "platform/store/Store.h"
#include "progression/Achievements.h"

std::string GameServiceAchievements::ServiceId(int index) {
  // The service issues one identifier per achievement; ours are the prefix and the table's name.
  return std::string(ORVANTA_GAME_SERVICE_ID_PREFIX) + std::string(Achievements::kTable.at(index).name);
}

std::string GameServiceAchievements::ServiceIdPrefix() { return ORVANTA_GAME_SERVICE_ID_PREFIX; }

GameServiceAchievements::GameServiceAchievements() {
  for (size_t i = 0; i < _achivDict.size(); i++)
    _achivDict[i] = {keys::Achievement(Achievements::kTable[i].name).name, ServiceId(static_cast<int>(i))};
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
  for (size_t i = 0; i < _achivDict.size(); i++) {
    const std::string& key = _achivDict[i][0];
    const std::string reported = std::string(keys::GameServicePrefix) + key + std::string(keys::GameServiceSuffix);
    if (store.GetInt(reported) != 0 || store.GetInt(key) != 1) continue;
    service.ReportProgress(_achivDict[i][1], 100.0, [](bool) {});
    store.SetInt(reported, 1);
  }
}
