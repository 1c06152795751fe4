#pragma once
/// A label in a world scene showing that world's stored best score as it is stored (empty when
/// the world has none yet).
#include "platform/core/Behaviour.h"

class LocationBestScore final : public eng::Behaviour {
  ENG_COMPONENT(LocationBestScore)
 public:
  void Start() override;
};
