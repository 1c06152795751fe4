/*
 * Ties colliders to their scene's physics world: enabling registers one, disabling or destroying
 * takes it out, and the world builds the fixture. Field visits pass the shared fields before a
 * shape's own.
 */
#include "platform/physics/Physics.h"
#include "platform/physics/internal/PhysicsInternal.h"

namespace eng {

using detail::ColliderRecord;
using detail::PhysicsAccess;

Collider2D::Collider2D() = default;
Collider2D::~Collider2D() = default;

// Once a fixture exists, its record answers. Before that the parents are searched, and an enabled
// body not yet built gives null.
Rigidbody2D* Collider2D::attachedRigidbody() const {
  const ColliderRecord* r = _record.get();
  if (r && r->fixture) return r->attached ? r->attached->rb : nullptr;
  bool wait = false;
  const detail::BodyRecord* nearest = detail::NearestBody(transform(), wait);
  return nearest ? nearest->rb : nullptr;
}

void Collider2D::Fields(FieldVisitor& v) {
  v("isTrigger", isTrigger);
  v("offset", offset);
  v("oneWay", oneWay);
  v("friction", friction);
}

void Collider2D::OnEnable() {
  if (PhysicsWorld* w = PhysicsWorld::Of(scene()))
    PhysicsAccess::Register(*w, *this);
  else
    detail::WarnNoWorld(*this);
}

void Collider2D::OnDisable() {
  if (PhysicsWorld* w = PhysicsWorld::Of(scene())) PhysicsAccess::Unregister(*w, *this);
}

// May follow an OnDisable: unregistering a collider that is not registered does nothing.
void Collider2D::OnDestroy() { OnDisable(); }

void BoxCollider2D::Fields(FieldVisitor& v) {
  Collider2D::Fields(v);
  v("size", size);
}

void CircleCollider2D::Fields(FieldVisitor& v) {
  Collider2D::Fields(v);
  v("radius", radius);
}

}  // namespace eng
