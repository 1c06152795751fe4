/*
 * Places itself at one side of the main camera's view, then checks each frame whether the target
 * has passed it.
 */
#include "core/SidePoint.h"

#include "platform/core/Camera.h"
#include "platform/core/Log.h"

void SidePoint::Start() {
  float h = 0;
  if (eng::Camera* cam = eng::Camera::main(scene())) {
    float vx = cam->WorldToViewportPoint({1, 1, 0}).x;
    // World x = 1 lies vx - 0.5 from the view's middle, so half the width is 0.5 over that: vx =
    // 0.6 gives 5.
    h = 0.5f / (vx - 0.5f);
  }
  transform()->SetPosition({_leftSide ? -h : h, 0, transform()->position().z});
}

void SidePoint::Update() {
  eng::GameObject* target = _targer.Get();
  ENG_CHECK(target, "run", gameObject()->name, "SidePoint has no _targer to wrap");
  float x = transform()->position().x;
  float tx = target->transform()->position().x;
  // Strict comparisons: a target just set exactly on the opposite point is not sent back.
  if ((_leftSide && x > tx) || (!_leftSide && x < tx)) MoveToOppositePoint();
}

void SidePoint::MoveToOppositePoint() {
  eng::GameObject* target = _targer.Get();
  eng::GameObject* opposite = _oppositePoint.Get();
  ENG_CHECK(target, "run", gameObject()->name, "SidePoint has no _targer to wrap");
  ENG_CHECK(opposite, "run", gameObject()->name, "SidePoint has no _oppositePoint to wrap to");
  target->transform()->SetPosition({opposite->transform()->position().x, target->transform()->position().y, 0});
}
