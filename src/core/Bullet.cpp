/*
 * Moves the bullet in fixed steps until a tagged trigger destroys it.
 */
#include "core/Bullet.h"

#include "core/Contract.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"

void Bullet::FixedUpdate() {
  transform()->Translate({0, _speed * eng::Time::fixedDeltaTime(), 0});
  // Gained per step, after the move.
  _speed += 0.01f;
}

void Bullet::OnTriggerEnter2D(eng::Collider2D& other) {
  if (other.gameObject()->tag == tags::DestroyBulletZone) scene()->Destroy(gameObject());
}
