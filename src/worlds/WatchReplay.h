#pragma once
/// The "watch" button's action: plays the run of the world it is in that just ended and comes back
/// to its panel (or plays the kept best one, then the menu). The button is hidden where there is
/// nothing to watch.
#include <string>

#include "platform/core/Behaviour.h"

class WatchReplay final : public eng::Behaviour {
  ENG_COMPONENT(WatchReplay)
 public:
  void Start() override;
  void Watch();
  static constexpr eng::Operation<&WatchReplay::Watch> watchOp{"Watch"};
  /// The world to watch; empty: the scene's own, its latest run.
  std::string world;
  static constexpr eng::Field worldField{"world", &WatchReplay::world};
  void Fields(eng::FieldVisitor& v) override { v(*this, worldField, watchOp); }
};
