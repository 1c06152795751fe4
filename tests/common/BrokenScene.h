#pragma once
// A scene that lacks what a behaviour needs keeps running and says where: the behaviour logs one
// line a frame naming its object and what it lacks, and nothing else is logged.
#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <string>

#include "TestEngine.h"
#include "platform/core/Log.h"

namespace orvtest {

struct BrokenSceneCase {
  const char* object;                          // the object's name, as the line names it
  std::function<void(eng::GameObject&)> add;  // puts the behaviour (and what it does have) on it
  const char* line;                            // what it says, after "[tag] warning: "
};

/// Each case alone in a scene for `frames` frames: exactly its line under `tag`, once a frame.
inline void ExpectEachSaysWhereItIsBroken(const std::string& tag, std::initializer_list<BrokenSceneCase> cases,
                                          int frames) {
  for (const BrokenSceneCase& c : cases) {
    TestEngine t;
    eng::LogCapture log;
    t.Load([&](eng::Scene& s) { c.add(*s.CreateObject(c.object)); });
    t.Frames(frames);
    const std::string line = "[" + tag + "] warning: " + std::string(c.line) + " (on \"" + c.object + "\")";
    EXPECT_EQ(log.Count(line), frames) << c.object << " logs once a frame:\n" << log.Text();
    EXPECT_EQ(log.Count("\n"), frames) << "nothing else:\n" << log.Text();
  }
}

}  // namespace orvtest
