#pragma once
/// The menu's button to the game service's own achievements screen: shown when the player is
/// signed in, nothing otherwise.
#include "platform/core/Behaviour.h"

class ShowServiceAchievements final : public eng::Behaviour {
  ENG_COMPONENT(ShowServiceAchievements)
 public:
  void ShowAchievements();
  static constexpr eng::Operation<&ShowServiceAchievements::ShowAchievements> showAchievementsOp{"ShowAchievements"};
  void Fields(eng::FieldVisitor& v) override { v(*this, showAchievementsOp); }
};
