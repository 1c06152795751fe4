#include "core/SidePoint.h"

#include "platform/core/Camera.h"

void SidePoint::Start() {
  float h = 0;
  if (eng::Camera* cam = eng::Camera::main(scene())) {
    float vx = cam->WorldToViewportPoint({1, 1, 0}).x;
    h = 0.5f / (vx - 0.5f);
  }
  transform()->SetPosition({_leftSide ? -h : h, 0, transform()->position().z});
}

void SidePoint::Update() {
  eng::GameObject* target = _targer.Get();
  if (!target) return;
  float x = transform()->position().x;
  float tx = target->transform()->position().x;
  if ((_leftSide && x > tx) || (!_leftSide && x < tx)) MoveToOppositePoint();
}

void SidePoint::MoveToOppositePoint() {
  eng::GameObject* target = _targer.Get();
  eng::GameObject* opposite = _oppositePoint.Get();
  if (!target || !opposite) return;
  target->transform()->SetPosition({opposite->transform()->position().x, target->transform()->position().y, 0});
}
