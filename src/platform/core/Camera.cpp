#include "platform/core/Camera.h"

#include <cmath>

#include "platform/core/Context.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"

namespace eng {

bool Plane::Raycast(const Ray& ray, float& enter) const {
  float denom = normal.x * ray.direction.x + normal.y * ray.direction.y + normal.z * ray.direction.z;
  if (std::fabs(denom) < 1e-6f) {
    enter = 0;
    return false;
  }
  float along = normal.x * ray.origin.x + normal.y * ray.origin.y + normal.z * ray.origin.z;
  enter = -(along + distance) / denom;
  return enter > 0;
}

Camera* Camera::main(const Scene* scene) {
  if (!scene) return nullptr;
  // While a scene is being built its hooks wait, so the epoch says nothing yet: walk afresh and
  // keep nothing.
  const bool keep = !scene->building();
  MainCameraCache& kept = scene->engine().context().mainCamera();
  if (keep && kept.scene == scene && kept.answeredAt == kept.epoch)
    if (Camera* c = kept.camera.Get(); c && c->isActiveAndEnabled() && c->gameObject()->scene() == scene) return c;
  Camera* found = nullptr;
  for (auto& o : scene->objects()) {
    if (!o->activeInHierarchy()) continue;
    if (Camera* c = o->GetComponent<Camera>(); c && c->enabled()) {
      found = c;
      break;
    }
  }
  if (keep) {
    kept.scene = scene;
    kept.camera = found;
    kept.answeredAt = kept.epoch;
  }
  return found;
}

// The only times the main camera of a scene can change, as objects never change their order.
void Camera::OnEnable() { context().mainCamera().epoch++; }
void Camera::OnDisable() { context().mainCamera().epoch++; }

// The camera's rotation is ignored: the game's camera only ever moves.
Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
  Vector3 c = transform()->position();
  float halfH = orthographicSize;
  float halfW = halfH * aspect();
  return {(world.x - c.x) / (2 * halfW) + 0.5f, (world.y - c.y) / (2 * halfH) + 0.5f, world.z - c.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
  Vector3 v = WorldToViewportPoint(world);
  return {v.x * static_cast<float>(pixelWidth()), v.y * static_cast<float>(pixelHeight()), v.z};
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
  return ViewportToWorldPoint(
      {screen.x / static_cast<float>(pixelWidth()), screen.y / static_cast<float>(pixelHeight()), screen.z});
}

Vector3 Camera::ViewportToWorldPoint(Vector3 viewport) const {
  Vector3 c = transform()->position();
  float halfH = orthographicSize;
  float halfW = halfH * aspect();
  return {(viewport.x - 0.5f) * 2 * halfW + c.x, (viewport.y - 0.5f) * 2 * halfH + c.y, viewport.z + c.z};
}

std::array<Plane, 6> Camera::CalculateFrustumPlanes() const {
  Vector3 c = transform()->position();
  float halfH = orthographicSize;
  float halfW = halfH * aspect();
  // The camera looks along +z; every normal points into the box it sees.
  return {{
      {{1, 0, 0}, -(c.x - halfW)},
      {{-1, 0, 0}, c.x + halfW},
      {{0, 1, 0}, -(c.y - halfH)},
      {{0, -1, 0}, c.y + halfH},
      {{0, 0, 1}, -(c.z + nearClipPlane)},
      {{0, 0, -1}, c.z + farClipPlane},
  }};
}

void Camera::Fields(FieldVisitor& v) {
  v("orthographicSize", orthographicSize);
  v("letterboxColor", letterboxColor);
  v("nearClipPlane", nearClipPlane);
  v("farClipPlane", farClipPlane);
  v("backgroundColor", backgroundColor);
}

}  // namespace eng
