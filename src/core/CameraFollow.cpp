#include "core/CameraFollow.h"

#include "core/EventManager.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"

void CameraFollow::LateUpdate() {
  eng::GameObject* target = _target.Get();
  ENG_CHECK(target, "run", gameObject()->name, "CameraFollow has no _target to follow");
  // A character that is out of play (dead, waiting on the end-of-run panel) is not followed: the
  // run is over, and a climb in the frame it ended must not pay points the panel never shows.
  if (!target->activeInHierarchy()) return;
  float t = target->transform()->position().y + _offsetY;
  eng::Vector3 p = transform()->position();
  if (p.y >= t) return;  // the camera never moves down
  transform()->SetPosition({p.x, t, p.z});
  float y = transform()->position().y;
  if (y > _lastPosY) {
    _lastPosY = y;
    EventManager::Of(*this).SendScoreChange(static_cast<double>(random().Range(_minScoreIncrease, _maxScoreIncrease + 1)), false);
  }
}
