#include "worlds/Pointer.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/Player.h"
#include "platform/core/Log.h"

namespace {
constexpr float kRadToDeg = 57.29577951308232f;

void SetShown(const eng::Ref<eng::Transform>& arrow, bool shown) {
  if (eng::Transform* t = arrow.Get()) t->gameObject()->SetActive(shown);
}
}  // namespace

void Pointer::Start() {
  SetShown(_worldPointer, false);
  if (auto* player = scene()->FindObjectOfType<Player>()) _playerTransform = player->transform();
  _camera = eng::Camera::main(scene());
}

void Pointer::Update() {
  if (_isStop) return;
  eng::Transform* player = _playerTransform.Get();
  eng::Camera* camera = _camera.Get();
  ENG_CHECK(player, "worlds", gameObject()->name, "Pointer finds no player in the scene");
  ENG_CHECK(camera, "worlds", gameObject()->name, "Pointer finds no camera in the scene");
  const eng::Vector3 target = transform()->position();
  const eng::Vector3 from = player->position();
  if (target.y - from.y <= showDistance && !_isShowing) {
    _isShowing = true;
    SetShown(_worldPointer, true);
  }
  const eng::Vector3 d = target - from;
  const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
  if (length <= 0) return;
  const eng::Ray ray{from, d * (1 / length)};
  // Where the line leaves the view: the nearest of its four edges met in front of the player.
  float nearest = std::numeric_limits<float>::infinity();
  const std::array<eng::Plane, 6> planes = camera->CalculateFrustumPlanes();
  for (int i = 0; i < 4; i++) {
    float enter = 0;
    if (planes[i].Raycast(ray, enter) && enter < nearest) nearest = enter;
  }
  const float distance = std::clamp(nearest, 0.0f, length);
  if (distance == length) {
    // The whole line is in view, and so is the portal.
    _isStop = true;
    SetShown(_worldPointer, false);
    return;
  }
  eng::Transform* arrow = _worldPointer.Get();
  ENG_CHECK(arrow, "worlds", gameObject()->name, "Pointer has no _worldPointer to turn");
  const eng::Vector3 q = ray.GetPoint(distance);
  arrow->SetPosition(camera->WorldToScreenPoint({q.x, q.y - 2, 0}));
  // The arrow's picture points up; turn it along the line.
  arrow->SetLocalRotation(std::atan2(-d.x, d.y) * kRadToDeg);
}
