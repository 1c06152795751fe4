/*
 * Polls input every frame; with no bullet template set, a tap creates nothing.
 */
#include "core/SpawnBullet.h"

#include "platform/core/InputState.h"
#include "platform/core/Scene.h"

void SpawnBullet::Update() {
  if (input().tapBegan()) Shoot();
}

void SpawnBullet::Shoot() {
  if (_bullet) scene()->Instantiate(*_bullet, transform()->position());
}
