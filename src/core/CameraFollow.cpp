/*
 * Works in LateUpdate and pays for the height the camera reaches, not for the target's jumps.
 */
#include "core/CameraFollow.h"

#include "core/EventManager.h"
#include "platform/Random.h"

void CameraFollow::LateUpdate() {
  eng::GameObject* target = _target.Get();
  if (!target) return;
  float t = target->transform()->position().y + _offsetY;
  eng::Vector3 p = transform()->position();
  if (p.y >= t) return;  // the camera never moves down
  transform()->SetPosition({p.x, t, p.z});
  float y = transform()->position().y;
  // Starts at 0, so climbing below that height pays nothing.
  if (y > _lastPosY) {
    _lastPosY = y;
    EventManager::SendScoreChange(static_cast<double>(eng::Random::Range(_minScoreIncrease, _maxScoreIncrease + 1)), false);
  }
}
