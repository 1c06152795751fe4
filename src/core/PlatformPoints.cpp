/*
 * Keeps one counter per engine context; it stays right only while each enable of a marker is
 * matched by one disable.
 */
#include "core/PlatformPoints.h"

#include "platform/core/Context.h"
#include "platform/core/Engine.h"

namespace {
// What an engine keeps of its markers.
struct LiveMarkers {
  int count = 0;
};
}  // namespace

void PlatformPoints::OnEnable() { context().Get<LiveMarkers>().count++; }
void PlatformPoints::OnDisable() { context().Get<LiveMarkers>().count--; }
int PlatformPoints::live(eng::Engine& engine) { return engine.context().Get<LiveMarkers>().count; }
