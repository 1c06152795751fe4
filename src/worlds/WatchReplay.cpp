#include "worlds/WatchReplay.h"

#include "frontend/ReplayControl.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"

void WatchReplay::Start() {
  ReplayControl* replays = engine().system<ReplayControl>();
  // A run being watched in order to come back to it gets its panel's button back at its end.
  const bool can = replays && (world.empty() ? replays->Recording(scene()->name()) || replays->returnsToRun()
                                             : replays->Has(world, ReplayControl::Which::Best));
  if (!can) gameObject()->SetActive(false);
}

void WatchReplay::Watch() {
  ReplayControl* replays = engine().system<ReplayControl>();
  if (!replays || replays->watching()) return;
  if (world.empty())
    replays->WatchAndReturn(scene()->name());
  else
    replays->Watch(world, ReplayControl::Which::Best);
}
