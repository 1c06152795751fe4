#include "core/PlaygroundCamera.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/core/Time.h"

void PlaygroundCamera::LateUpdate() {
  eng::GameObject* t = target.Get();
  ENG_CHECK(t, "run", gameObject()->name, "PlaygroundCamera has no target to follow");
  eng::Vector3 p = transform()->position();
  float wanted = std::max(0.0f, t->transform()->position().y - 1.5f);
  // Ease toward it, so the floor comes back into view without a jump.
  float y = p.y + (wanted - p.y) * std::min(1.0f, time().deltaTime() * 6);
  transform()->SetPosition({p.x, y, p.z});
}
