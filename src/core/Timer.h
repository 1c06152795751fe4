#pragma once
/// On a label: the run's game time in whole seconds, as hours:minutes:seconds.
#include <string>

#include "platform/core/Behaviour.h"
#include "platform/render/Text.h"

class Timer final : public eng::Behaviour {
  ENG_COMPONENT(Timer)
 public:
  void Awake() override;
  float timer() const { return _timer; }
  /// "00:01:05" for 65 s; from a day on, "1.00:00:00".
  static std::string FormatTimeSpan(long long seconds);

 private:
  eng::Routine GameTimer();
  eng::Ref<eng::Text> _timerText;
  float _timer = 0;
};
