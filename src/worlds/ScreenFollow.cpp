#include "worlds/ScreenFollow.h"

#include "platform/core/Camera.h"

void ScreenFollow::LateUpdate() {
  eng::Transform* t = target.Get();
  eng::Camera* camera = eng::Camera::main(scene());
  if (!t || !camera) return;
  eng::Vector3 p = camera->WorldToScreenPoint(t->position() + offset);
  transform()->SetPosition({p.x, p.y, 0});
}
