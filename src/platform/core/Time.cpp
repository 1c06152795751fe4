#include "platform/core/Time.h"

#include <chrono>
#include <thread>

namespace eng {
namespace {
struct Clock {
  double time = 0;
  double unscaledTime = 0;
  float delta = 0;
  float unscaledDelta = 0;
  double step = 0;
  float scale = 1;
  long frames = 0;
  bool inFixed = false;
};
Clock& C() {
  static Clock c;
  return c;
}
}  // namespace

float Time::deltaTime() { return C().inFixed ? fixedDeltaTime() : C().delta; }
float Time::unscaledDeltaTime() { return C().unscaledDelta; }
double Time::frameStep() { return C().step; }
float Time::timeScale() { return C().scale; }
void Time::SetTimeScale(float scale) { C().scale = scale < 0 ? 0 : scale; }
double Time::time() { return C().time; }
double Time::unscaledTime() { return C().unscaledTime; }
long Time::frameCount() { return C().frames; }

double Time::RealSeconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

void Time::SleepReal(double seconds) {
  if (seconds > 0) std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

void Time::Reset() { C() = Clock{}; }

void Time::BeginFrame(double unscaledDt) {
  Clock& c = C();
  c.unscaledDelta = static_cast<float>(unscaledDt);
  c.step = unscaledDt;
  c.delta = static_cast<float>(unscaledDt * c.scale);
  c.unscaledTime += unscaledDt;
  c.time += unscaledDt * c.scale;
  c.frames++;
}

void Time::EnterFixedStep() { C().inFixed = true; }
void Time::LeaveFixedStep() { C().inFixed = false; }

}  // namespace eng
