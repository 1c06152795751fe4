#pragma once
/// Engine-internal: the event pump's translation of SDL's events into the engine's. Only the
/// engine's own sources and its tests include headers under internal/.
#include <SDL_events.h>

#include "platform/core/InputEvent.h"

namespace eng {

/// The engine event for `event`; Kind::None for events the engine has no use for.
InputEvent ToInputEvent(const SDL_Event& event);

}  // namespace eng
