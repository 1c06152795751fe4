#pragma once
/// Keeps the portal's arrow off the run's interface lines (the quests, the crystals): wherever the
/// pointer put it this frame, an arrow that would cover one of them goes down to just below it.
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/render/Canvas.h"

class KeepClearOfHud final : public eng::Behaviour {
  ENG_COMPONENT(KeepClearOfHud)
 public:
  static constexpr float kMargin = 6;
  void LateUpdate() override;

 private:
  void Collect(const eng::Transform* t);
  static bool Overlap(const eng::UiRect& a, const eng::UiRect& b);
  std::vector<eng::UiElement*> _lines;
};
