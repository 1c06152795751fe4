/*
 * Advances the scaled and unscaled clocks by one step per frame.
 */
#include "platform/core/Time.h"

#include <chrono>
#include <thread>

namespace eng {

// A negative scale becomes 0, pausing game time rather than reversing it.
void Time::SetTimeScale(float scale) { _scale = scale < 0 ? 0 : scale; }

double Time::RealSeconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

void Time::SleepReal(double seconds) {
  if (seconds > 0) std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

void Time::BeginFrame(double unscaledDt) {
  _unscaledDelta = static_cast<float>(unscaledDt);
  _step = unscaledDt;
  _delta = static_cast<float>(unscaledDt * _scale);
  _unscaledTime += unscaledDt;
  // At scale 0.5, a 0.02 s step adds 0.01 s here.
  _time += unscaledDt * _scale;
  _frames++;
}

}  // namespace eng
