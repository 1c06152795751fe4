/*
 * Projects the target's position to the screen; the offset is added before the projection, so it
 * counts in world units, not pixels.
 */
#include "worlds/ScreenFollow.h"

#include "platform/core/Camera.h"
#include "platform/core/Log.h"

void ScreenFollow::LateUpdate() {
  eng::Transform* t = target.Get();
  eng::Camera* camera = eng::Camera::main(scene());
  ENG_CHECK(t, "worlds", gameObject()->name, "ScreenFollow has no target to follow");
  ENG_CHECK(camera, "worlds", gameObject()->name, "ScreenFollow finds no camera in the scene");
  eng::Vector3 p = camera->WorldToScreenPoint(t->position() + offset);
  transform()->SetPosition({p.x, p.y, 0});
}
