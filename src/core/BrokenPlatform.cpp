#include "core/BrokenPlatform.h"

#include "platform/core/Time.h"

void BrokenPlatform::Update() {
  // It never stops falling; the clean-up zone below the view removes it.
  if (_isFalling) transform()->Translate({0, -_fallingSpeed * time().deltaTime(), 0});
}
