#include "platform/core/EngineStatics.h"

#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/core/QuitSignals.h"

namespace eng {
namespace {

struct Hook {
  void (*reset)();
  bool onlyWithNoObjectAlive;
};

// Filled during static initialisation, from the files that hold the state.
std::vector<Hook>& Hooks() {
  static std::vector<Hook> hooks;
  return hooks;
}

}  // namespace

void AddStaticsReset(void (*reset)(), bool onlyWithNoObjectAlive) {
  if (reset) Hooks().push_back({reset, onlyWithNoObjectAlive});
}

void ResetEngineStatics() {
  QuitSignals::Reset();
  // Ids and counts that live objects still hold stay as they are (a test that keeps one world
  // while it makes another, say).
  const bool noObjectAlive = ResetObjectRegistry();
  if (noObjectAlive) Transform::ResetHierarchyEpoch();
  for (const Hook& h : Hooks())
    if (noObjectAlive || !h.onlyWithNoObjectAlive) h.reset();
}

}  // namespace eng
