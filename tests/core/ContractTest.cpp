/*
 * Pins the exact strings the key and path helpers build by comparing each result with a literal
 * written out in full.
 */
#include <gtest/gtest.h>

#include "core/Contract.h"

TEST(Contract, ComposedKeysAndPathsAreJoinedWithoutSeparators) {
  struct Case {
    std::string got, want;
  } cases[] = {
      {keys::BestScore("World2"), "BestScoreWorld2"},
      {keys::LastScore("TutorialWorld"), "LastScoreTutorialWorld"},
      {keys::PortalJumps(keys::World(3)), "World3PortalJumps"},
      {keys::TutorialCount(1), "TutorialCount1"},
      {keys::Achievement("GreenPlatformJumps"), "AchievementGreenPlatformJumps"},
      {keys::GameServiceReported("TotalPointsEarned"), "GPSAchivementsAchievementTotalPointsEarnedCompleted"},
      {paths::StageBackground("World2", 5), "World2Backgrounds/Background5"},
      {paths::Photo("World8"), "Photos/World8"},
      {paths::AchievementSprite("EnemyJumps"), "Achievements/EnemyJumps"},
      {paths::PlayerSprite("PlayerGirlSkin"), "Players/PlayerGirlSkin"},
  };
  // EXPECT_EQ carries on after a mismatch, so one run reports every wrong row; the PortalJumps row
  // also checks two helpers chained.
  for (auto& c : cases) EXPECT_EQ(c.got, c.want);
}
