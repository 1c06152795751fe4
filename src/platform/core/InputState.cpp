#include "platform/core/InputState.h"

namespace eng {
namespace {
struct State {
  float tilt = 0;
  std::optional<float> pointer;
  bool tap = false;
  bool back = false;
};
State& S() {
  static State s;
  return s;
}
bool& Sensor() {
  static bool present = false;
  return present;
}
}  // namespace

float Input::tilt() { return S().tilt; }
std::optional<float> Input::pointerTarget() { return S().pointer; }
bool Input::tapBegan() { return S().tap; }
bool Input::backPressed() { return S().back; }
void Input::SetTilt(float tilt) { S().tilt = tilt; }
void Input::SetPointerTarget(std::optional<float> viewportX) { S().pointer = viewportX; }
void Input::SetTapBegan(bool began) { S().tap = began; }
void Input::SetBackPressed(bool pressed) { S().back = pressed; }
bool Input::hasTiltSensor() { return Sensor(); }
void Input::SetTiltSensor(bool present) { Sensor() = present; }
void Input::Reset() { S() = State{}; }

}  // namespace eng
