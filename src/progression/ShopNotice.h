#pragma once
/// A line of the shop that speaks up for a moment: shown at full strength, then fading out.
#include <string>

#include "platform/core/Behaviour.h"

class ShopNotice final : public eng::Behaviour {
  ENG_COMPONENT(ShopNotice)
 public:
  static constexpr float kShowSeconds = 1.6f;
  static constexpr float kFadeSeconds = 0.3f;
  void Say(const std::string& text);
  bool speaking() const { return _left > 0; }
  void Start() override { Update(); }
  void Update() override;

 private:
  float _left = 0;
};
