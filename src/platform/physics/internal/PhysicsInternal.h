#pragma once
/// Engine-internal: what the physics world, its contact rules and the physics components share:
/// the records the world keeps for each body and collider, and Box2D conversions.
#include <box2d/box2d.h>

#include <cstdint>
#include <memory>

#include "platform/core/Math.h"
#include "platform/physics/Physics.h"

namespace eng::detail {

inline constexpr const char* kPhysicsTag = "physics";
inline constexpr float kDegToRad = 3.14159265358979f / 180.0f;

inline b2Vec2 ToB2(Vector2 v) { return {v.x, v.y}; }
inline Vector2 FromB2(b2Vec2 v) { return {v.x, v.y}; }

/// The world's side of a Rigidbody2D: its Box2D body and what it was made from.
struct BodyRecord {
  explicit BodyRecord(Rigidbody2D& owner) : rb(&owner) {}
  static void* operator new(std::size_t size) { return KeepAlloc(size); }
  static void operator delete(void* p, std::size_t size) noexcept { KeepFree(p, size); }
  Rigidbody2D* rb;
  /// The owner's transform, kept from registration on (an object keeps its transform).
  Transform* transform = nullptr;
  b2Body* body = nullptr;
  /// Dynamic stand-in carrying the triggers of a kinematic body.
  b2Body* sensorProxy = nullptr;
  /// The velocity the body starts with, set while there is none.
  Vector2 pendingVelocity{};
  uint32_t syncedVersion = 0;
  float builtMass = 0;
  bool registered = false;
};

/// The world's side of a Collider2D: its fixture and what it was built from.
struct ColliderRecord {
  explicit ColliderRecord(Collider2D& owner) : collider(&owner) {}
  static void* operator new(std::size_t size) { return KeepAlloc(size); }
  static void operator delete(void* p, std::size_t size) noexcept { KeepFree(p, size); }
  Collider2D* collider;
  /// The owner's transform, kept from registration on.
  Transform* transform = nullptr;
  b2Fixture* fixture = nullptr;
  /// The collider's own body when it belongs to no Rigidbody2D.
  b2Body* ownBody = nullptr;
  /// The body whose b2Body carries the fixture (null for an own body).
  BodyRecord* attached = nullptr;
  /// Transform version the fixture was last checked against.
  uint32_t checkedVersion = 0;
  /// What the fixture was built from: shape centre and half size (or radius) in the body's frame,
  /// and the declared values, to notice changes.
  Vector2 builtCenter{};
  Vector2 builtHalf{};
  float builtAngle = 0;
  Vector2 builtSize{};
  Vector2 builtOffset{};
  bool builtTrigger = false;
  /// The local scale and rotation of a root object's transform when its plan was last made: a
  /// collider on the root that carries its body keeps its plan while only its position moves.
  Vector3 plannedScale{};
  float plannedRotation = 0;
  bool registered = false;
  /// The structure (bodies enabled, parents) the cached `attached` was found under.
  uint64_t planEpoch = 0;
};

/// Fixtures carry their collider's record.
inline ColliderRecord* RecordOf(b2Fixture* f) {
  return reinterpret_cast<ColliderRecord*>(f->GetUserData().pointer);
}

inline bool Usable(const Collider2D* c) { return c && c->isActiveAndEnabled(); }

/// The object that owns the body a collider belongs to (the collider's own object without one).
inline GameObject* BodyObject(const ColliderRecord& c) {
  return c.attached ? c.attached->rb->gameObject() : c.collider->gameObject();
}

/// The one way into the components' records and the world's implementation.
struct PhysicsAccess {
  static BodyRecord* Find(const Rigidbody2D& rb) { return rb._record.get(); }
  static ColliderRecord* Find(const Collider2D& c) { return c._record.get(); }
  /// The record, made on first use.
  static BodyRecord& Record(Rigidbody2D& rb) {
    if (!rb._record) rb._record = std::make_unique<BodyRecord>(rb);
    return *rb._record;
  }
  static ColliderRecord& Record(Collider2D& c) {
    if (!c._record) c._record = std::make_unique<ColliderRecord>(c);
    return *c._record;
  }

  // The world's entry points for the components' life cycle (with the world).
  static void Register(PhysicsWorld& world, Rigidbody2D& rb);
  static void Unregister(PhysicsWorld& world, Rigidbody2D& rb);
  static void Register(PhysicsWorld& world, Collider2D& c);
  static void Unregister(PhysicsWorld& world, Collider2D& c);
};

/// The nearest enabled Rigidbody2D on `from`'s object or above it, as a record with a body. `wait`
/// tells that it is being enabled right now and has no body yet: a collider joins it once it has.
BodyRecord* NearestBody(const Transform* from, bool& wait);

/// Logs once that physics components are ignored in a scene without a physics world.
void WarnNoWorld(const Component& c);

}  // namespace eng::detail
