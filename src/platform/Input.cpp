/*
 * Holds the latest tilt and tap in one shared state, which stays as set until the next setter or
 * reset.
 */
#include "Input.h"

namespace eng {
namespace {
struct State {
  float tilt = 0;
  bool tap = false;
};
State& S() {
  static State s;
  return s;
}
}  // namespace

float Input::tilt() { return S().tilt; }
bool Input::tapBegan() { return S().tap; }
void Input::SetTilt(float tilt) { S().tilt = tilt; }
void Input::SetTapBegan(bool began) { S().tap = began; }
void Input::Reset() { S() = State{}; }

}  // namespace eng
