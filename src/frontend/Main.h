#pragma once
/// In every scene a player can start from: when its object is created it drops a life shield held
/// from before and fixes the application settings (game time at normal speed, 60 frames per
/// second, a screen that never sleeps).
#include "platform/core/Behaviour.h"

class Main final : public eng::Behaviour {
  ENG_COMPONENT(Main)
 public:
  static constexpr int targetFrameRate = 60;
  /// The sleep timeout that keeps the screen on.
  static constexpr int neverSleep = -1;

  void Awake() override;
};
