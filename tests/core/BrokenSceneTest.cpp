// A scene that lacks what one of the run's behaviours needs keeps running, and says where: one line
// naming the object and what it lacks, where the behaviour used to skip its work without a word.
// The game's own scenes never log (the scene lint holds them to that).
#include <gtest/gtest.h>

#include "common/BrokenScene.h"
#include "core/CameraFollow.h"
#include "core/ChangePlatformColor.h"
#include "core/SidePoint.h"

namespace {

TEST(BrokenScene, ABehaviourMissingWhatItNeedsLogsALineNamingItsObject) {
  orvtest::ExpectEachSaysWhereItIsBroken(
      "run",
      {
        {"LeftSide", [](eng::GameObject& o) { o.AddComponent<SidePoint>(); }, "SidePoint has no _targer to wrap"},
        {"Main Camera", [](eng::GameObject& o) { o.AddComponent<CameraFollow>(); },
         "CameraFollow has no _target to follow"},
        // Its sprite renderer is looked up on its own object, which has none.
        {"GlassPlatform", [](eng::GameObject& o) { o.AddComponent<ChangePlatformColor>(); },
         "ChangePlatformColor has no sprite renderer to colour"},
      },
      3);
}

}  // namespace
