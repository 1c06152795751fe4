/*
 * A coroutine waits a tenth of a second, adds it to the total, redraws the label and starts itself
 * again.
 */
#include "core/Timer.h"

#include <cstdio>

void Timer::Awake() {
  _timerText = gameObject()->GetComponent<eng::Text>();
  StartCoroutine(GameTimer());
}

eng::Routine Timer::GameTimer() {
  co_await eng::WaitForSeconds(0.1f);
  _timer += 0.1f;
  if (eng::Text* label = _timerText.Get()) label->SetText(FormatTimeSpan(static_cast<long long>(_timer)));
  StartCoroutine(GameTimer());
}

std::string Timer::FormatTimeSpan(long long seconds) {
  // Days are split off first and hours wrap at 24: 90061 s gives 1 day and "1.01:01:01".
  long long days = seconds / 86400;
  int h = static_cast<int>((seconds / 3600) % 24), m = static_cast<int>((seconds / 60) % 60), s = static_cast<int>(seconds % 60);
  char buf[48];
  if (days > 0)
    std::snprintf(buf, sizeof buf, "%lld.%02d:%02d:%02d", days, h, m, s);
  else
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", h, m, s);
  return buf;
}
