#pragma once
/// The engine state that outlives an Engine, put back in one call.

namespace eng {

/// Puts back what a fresh process starts with: when no object is alive, the object ids and the
/// hierarchy count; then the state of the engine libraries above the core
/// that are linked in (the application's state and focus listeners, the fonts and glyph atlases,
/// the body count and the physics warnings). Call it with no engine running and every renderer
/// that drew a label gone (test fixtures do, in their set-up).
///
/// Left as they are on purpose: the resource root and cache (set and restored by whoever changes
/// the root; cached loads never change), the log sink (LogCapture scopes it), the pools and scratch
/// lists kept for speed, the device-gone hooks caches install once, the audio device's
/// session count (a channel from an earlier session must never pass as current) and the
/// diagnostic counters that tests read as differences.
void ResetEngineStatics();

/// How an engine library above the object core has its own state put back by ResetEngineStatics
/// (the core cannot call into it): the file that holds the state adds its reset once, as it is
/// initialised, so a library that is not linked in has nothing to reset. With
/// `onlyWithNoObjectAlive` the reset is skipped while objects live (their ids and counts stay).
void AddStaticsReset(void (*reset)(), bool onlyWithNoObjectAlive = false);

}  // namespace eng
