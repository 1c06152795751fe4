/*
 * Opens the game service's achievements screen, and does nothing while no player is signed in.
 */
#include "services/ShowServiceAchievements.h"

#include "platform/GameService.h"
#include "platform/Services.h"

void ShowServiceAchievements::ShowAchievements() {
  eng::GameService& service = *services().gameService;
  if (service.IsAuthenticated()) service.ShowAchievementsUI();
}
