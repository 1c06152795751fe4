#pragma once
/// Ends the run once, `seconds` of game time after the start, as a fall would.
#include "platform/core/Behaviour.h"

class EndRunLater final : public eng::Behaviour {
  ENG_COMPONENT(EndRunLater)
 public:
  float seconds = 6;
  static constexpr eng::Field secondsField{"seconds", &EndRunLater::seconds};
  void Fields(eng::FieldVisitor& v) override { v(*this, secondsField); }
  void Update() override;

 private:
  float _elapsed = 0;
  bool _done = false;
};
