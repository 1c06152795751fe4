/*
 * Pins the exact text that the key and path helpers build, one table row per call.
 */
#include <gtest/gtest.h>

#include "core/Contract.h"

// Parts join as they stand, so World 3 passed to PortalJumps gives World3PortalJumps; only paths
// put a slash between folder and file.
TEST(Contract, ComposedKeysAndPathsAreJoinedWithoutSeparators) {
  struct Case {
    // Owned copies, so a row outlives the temporary key it was read from.
    std::string got, want;
  } cases[] = {
      {keys::BestScore("World2").name, "BestScoreWorld2"},
      {keys::LastScore("TutorialWorld").name, "LastScoreTutorialWorld"},
      {keys::PortalJumps(keys::World(3)).name, "World3PortalJumps"},
      {keys::TutorialCount(1).name, "TutorialCount1"},
      {keys::WorldLeft("World4").name, "World4"},
      {keys::Achievement("GreenPlatformJumps").name, "AchievementGreenPlatformJumps"},
      {keys::GameServiceReported("TotalPointsEarned").name, "GPSAchivementsAchievementTotalPointsEarnedCompleted"},
      {paths::StageBackground("World2", 5), "World2Backgrounds/Background5"},
      {paths::Photo("World8"), "Photos/World8"},
      {paths::AchievementSprite("EnemyJumps"), "Achievements/EnemyJumps"},
      {paths::PlayerSprite("PlayerGirlSkin"), "Players/PlayerGirlSkin"},
  };
  // EXPECT rather than ASSERT, so one mismatch does not hide later rows.
  for (auto& c : cases) EXPECT_EQ(c.got, c.want);
}
