/*
 * Moves a platform back and forth between two x limits measured from the camera at start, at a
 * random speed.
 */
#include "core/MovedPlatform.h"

#include "platform/core/Camera.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"

void MovedPlatform::Start() {
  float halfWidth = 0;
  if (eng::Camera* cam = eng::Camera::main(scene())) {
    // World x 1 seen at viewport 0.7 gives 0.5 / 0.2 = 2.5 units of half width, for a camera
    // centred on x 0.
    float v = cam->WorldToViewportPoint({1, 1, 0}).x;
    halfWidth = 0.5f / (v - 0.5f);
  }
  _screenWidth = halfWidth - transform()->localScale().x;
  if (eng::R(random(), 2) == 1) _vector = {1, 0, 0};
  _speed = eng::U(random(), 0.2f, 1.7f);
}

void MovedPlatform::Update() {
  float x = transform()->position().x;
  if (x > _screenWidth)
    _vector = {-1, 0, 0};
  else if (x < -_screenWidth)
    _vector = {1, 0, 0};
  transform()->Translate(_vector * (time().deltaTime() * _speed));
}
