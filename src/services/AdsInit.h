#pragma once
/// Starts the advertising service once its object is created. Its completion is not waited for:
/// advertisements simply load once the service is ready.
#include "platform/core/Behaviour.h"

class AdsInit final : public eng::Behaviour {
  ENG_COMPONENT(AdsInit)
 public:
  void Awake() override;
};
