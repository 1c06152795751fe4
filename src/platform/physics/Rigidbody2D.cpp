/*
 * Gives a component velocity access whether or not its Box2D body exists, and ties it to its
 * scene's physics world: enabling registers it, disabling or destroying unregisters it.
 */
#include "platform/physics/Physics.h"
#include "platform/physics/internal/PhysicsInternal.h"

namespace eng {

using detail::BodyRecord;
using detail::PhysicsAccess;

Rigidbody2D::Rigidbody2D() = default;
// Defined here because destroying the record needs BodyRecord to be a complete type.
Rigidbody2D::~Rigidbody2D() = default;

Vector2 Rigidbody2D::velocity() const {
  const BodyRecord* r = _record.get();
  if (!r) return {};
  return r->body ? detail::FromB2(r->body->GetLinearVelocity()) : r->pendingVelocity;
}

void Rigidbody2D::SetVelocity(Vector2 v) {
  // Makes the record if there is none, so a velocity set before registration is kept; the getter
  // just returns zero then.
  BodyRecord& r = PhysicsAccess::Record(*this);
  if (r.body)
    r.body->SetLinearVelocity(detail::ToB2(v));
  else
    r.pendingVelocity = v;
}

bool Rigidbody2D::inWorld() const { return _record && _record->body; }

void Rigidbody2D::Fields(FieldVisitor& v) {
  v("bodyType", bodyType);
  v("gravityScale", gravityScale);
  v("mass", mass);
  v("fixedRotation", fixedRotation);
}

void Rigidbody2D::OnEnable() {
  if (PhysicsWorld* w = PhysicsWorld::Of(scene()))
    PhysicsAccess::Register(*w, *this);
  else
    detail::WarnNoWorld(*this);
}

void Rigidbody2D::OnDisable() {
  if (PhysicsWorld* w = PhysicsWorld::Of(scene())) PhysicsAccess::Unregister(*w, *this);
}

// Without a world this does nothing, and logs nothing.
void Rigidbody2D::OnDestroy() { OnDisable(); }

}  // namespace eng
