// A world scene that lacks what one of its behaviours looks for in it (the player, a camera, the
// run's interface) keeps running, and says where: one line naming the object and what it found
// missing. The game's own scenes never log (the scene lint holds them to that).
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "TestEngine.h"
#include "platform/core/Log.h"
#include "platform/render/Image.h"
#include "worlds/KeepClearOfHud.h"
#include "worlds/Pointer.h"

namespace {

TEST(BrokenScene, AWorldBehaviourMissingWhatItLooksForLogsALineNamingItsObject) {
  struct Case {
    const char* object;
    std::function<void(eng::GameObject&)> add;
    const char* line;
  } cases[] = {
      {"PortalPointer", [](eng::GameObject& o) { o.AddComponent<Pointer>(); }, "Pointer finds no player in the scene"},
      {"Arrow",
       [](eng::GameObject& o) {
         o.AddComponent<eng::Image>();
         o.AddComponent<KeepClearOfHud>();
       },
       "KeepClearOfHud finds no \"RunHud\" to keep clear of"},
  };
  for (const Case& c : cases) {
    TestEngine t;
    eng::LogCapture log;
    t.Load([&](eng::Scene& s) { c.add(*s.CreateObject(c.object)); });
    t.Frames(2);
    const std::string line = "[worlds] warning: " + std::string(c.line) + " (on \"" + c.object + "\")";
    EXPECT_EQ(log.Count(line), 2) << c.object << " logs once a frame:\n" << log.Text();
    EXPECT_EQ(log.Count("\n"), 2) << "nothing else:\n" << log.Text();
  }
}

}  // namespace
