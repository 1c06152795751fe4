#pragma once
/// Marks the one object per live generated platform that the level generator counts. The markers
/// keep the count themselves (one per engine), so that nothing looks through the scene for them.
#include "platform/core/Behaviour.h"

namespace eng {
class Engine;
}

class PlatformPoints final : public eng::Behaviour {
  ENG_COMPONENT(PlatformPoints)
 public:
  void OnEnable() override;
  void OnDisable() override;
  /// The markers enabled on active objects of `engine` (it runs one scene at a time).
  static int live(eng::Engine& engine);
};
