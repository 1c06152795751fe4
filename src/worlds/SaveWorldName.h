#pragma once
/// In a world scene: records the world as the one the play action resumes.
#include "platform/core/Behaviour.h"

class SaveWorldName final : public eng::Behaviour {
  ENG_COMPONENT(SaveWorldName)
 public:
  void Start() override;
};
