/*
 * Asks the game service at each call whether the player is authenticated before opening its
 * achievements screen.
 */
#include "services/ShowServiceAchievements.h"

#include "platform/core/GameService.h"
#include "platform/core/Services.h"

void ShowServiceAchievements::ShowAchievements() {
  eng::GameService& service = *services().gameService;
  if (service.IsAuthenticated()) service.ShowAchievementsUI();
}
