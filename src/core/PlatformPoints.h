#pragma once
/// Marks the one object per live generated platform that the level generator counts.
#include "platform/Behaviour.h"

class PlatformPoints final : public eng::Behaviour {
  ENG_COMPONENT(PlatformPoints)
};
