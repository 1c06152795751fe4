#pragma once
/// Marks the one object per live generated platform that the level generator counts. The markers
/// keep the count themselves, so that nothing looks through the scene for them.
#include "platform/core/Behaviour.h"

class PlatformPoints final : public eng::Behaviour {
  ENG_COMPONENT(PlatformPoints)
 public:
  void OnEnable() override { gLive++; }
  void OnDisable() override { gLive--; }
  /// The markers enabled on active objects (one scene runs at a time).
  static int live() { return gLive; }

 private:
  static inline int gLive = 0;
};
