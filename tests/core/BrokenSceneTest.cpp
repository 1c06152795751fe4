// A scene that lacks what one of the run's behaviours needs keeps running, and says where: one line
// naming the object and what it lacks, where the behaviour used to skip its work without a word.
// The game's own scenes never log (the scene lint holds them to that).
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "TestEngine.h"
#include "core/CameraFollow.h"
#include "core/ChangePlatformColor.h"
#include "core/SidePoint.h"
#include "platform/core/Log.h"

namespace {

TEST(BrokenScene, ABehaviourMissingWhatItNeedsLogsALineNamingItsObject) {
  struct Case {
    const char* object;
    std::function<void(eng::GameObject&)> add;
    const char* line;
  } cases[] = {
      {"LeftSide", [](eng::GameObject& o) { o.AddComponent<SidePoint>(); }, "SidePoint has no _targer to wrap"},
      {"Main Camera", [](eng::GameObject& o) { o.AddComponent<CameraFollow>(); },
       "CameraFollow has no _target to follow"},
      // Its sprite renderer is looked up on its own object, which has none.
      {"GlassPlatform", [](eng::GameObject& o) { o.AddComponent<ChangePlatformColor>(); },
       "ChangePlatformColor has no sprite renderer to colour"},
  };
  for (const Case& c : cases) {
    TestEngine t;
    eng::LogCapture log;
    t.Load([&](eng::Scene& s) { c.add(*s.CreateObject(c.object)); });
    t.Frames(3);
    const std::string line = "[run] warning: " + std::string(c.line) + " (on \"" + c.object + "\")";
    EXPECT_EQ(log.Count(line), 3) << c.object << " logs once a frame:\n" << log.Text();
    EXPECT_EQ(log.Count("\n"), 3) << "nothing else:\n" << log.Text();
  }
}

}  // namespace
