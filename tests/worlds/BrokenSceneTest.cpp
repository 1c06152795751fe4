// A world scene that lacks what one of its behaviours looks for in it (the player, a camera, the
// run's interface) keeps running, and says where: one line naming the object and what it found
// missing. The game's own scenes never log (the scene lint holds them to that).
#include <gtest/gtest.h>

#include "common/BrokenScene.h"
#include "platform/render/Image.h"
#include "worlds/KeepClearOfHud.h"
#include "worlds/Pointer.h"

namespace {

TEST(BrokenScene, AWorldBehaviourMissingWhatItLooksForLogsALineNamingItsObject) {
  orvtest::ExpectEachSaysWhereItIsBroken(
      "worlds",
      {
        {"PortalPointer", [](eng::GameObject& o) { o.AddComponent<Pointer>(); }, "Pointer finds no player in the scene"},
        {"Arrow",
         [](eng::GameObject& o) {
           o.AddComponent<eng::Image>();
           o.AddComponent<KeepClearOfHud>();
         },
         "KeepClearOfHud finds no \"RunHud\" to keep clear of"},
      },
      2);
}

}  // namespace
