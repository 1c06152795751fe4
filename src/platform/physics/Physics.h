#pragma once
/// 2D physics on Box2D: one world per scene, bodies, box and circle colliders, trigger areas,
/// one-way platforms. Contact reports are recorded during the step and dispatched after it:
/// OnCollisionEnter2D (with the other collider and the relative velocity, read before the solver
/// acts) to the behaviours of both bodies' objects, OnTriggerEnter2D to the behaviours of both
/// colliders' objects. Only beginnings are reported.
/// Game code that moves a transform moves its body; after a step the bodies move their transforms.
///
/// Box2D makes no contact between two bodies that are not dynamic. A trigger on a kinematic body is
/// therefore carried by a dynamic stand-in without gravity: a zone that code drags along with the
/// camera (give it a kinematic Rigidbody2D) still reports the static platforms it passes. Triggers
/// on static bodies, or on objects without Rigidbody2D, stay static: they meet whatever moves.
/// Trigger entries are found from positions at the start of a step (there is
/// no sweep for them), so a trigger must be taller than what moves through it in one step: at
/// 60 steps a second a body falling at 20 units/s covers a third of a unit.
#include <memory>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Scene.h"

namespace eng {

class Engine;
class PhysicsWorld;

namespace detail {
// The world's side of bodies and colliders, known only inside the physics implementation.
struct BodyRecord;
struct ColliderRecord;
struct PhysicsAccess;
}  // namespace detail

enum class BodyType { Dynamic, Kinematic, Static };

/// A physics body. Without one, an object's colliders belong to a static body of their own.
/// Colliders on child objects without a body of their own belong to the nearest ancestor's body.
/// The body exists while the component is enabled on an active object; it is made at the
/// transform's position with the pending velocity (zero unless SetVelocity was called meanwhile).
class Rigidbody2D final : public Component {
  ENG_COMPONENT(Rigidbody2D)
 public:
  BodyType bodyType = BodyType::Dynamic;
  float gravityScale = 1;
  float mass = 1;
  bool fixedRotation = true;

  Rigidbody2D();
  ~Rigidbody2D() override;

  /// Linear velocity, units per second.
  Vector2 velocity() const;
  void SetVelocity(Vector2 v);
  /// Whether the body is in the scene's physics world now: while enabled on an active object (one
  /// enabled during a step joins before the next step).
  bool inWorld() const;

  void Fields(FieldVisitor& v) override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend struct detail::PhysicsAccess;
  // What the world keeps for this body (made when it first meets the world; never copied).
  std::unique_ptr<detail::BodyRecord> _record;
};

class Collider2D : public Component {
 public:
  /// A trigger area: reports entries, never pushes.
  bool isTrigger = false;
  /// Offset of the shape from the object's position, in local units (scaled with the object).
  Vector2 offset{};
  /// A one-way platform: dynamic bodies pass up through it from below and land on it from above.
  bool oneWay = false;
  float friction = 0;

  Collider2D();
  ~Collider2D() override;

  /// The body this collider belongs to (null for an object without Rigidbody2D).
  Rigidbody2D* attachedRigidbody() const;
  /// A box's size, or a circle's radius twice over (the declared shape, before scaling).
  virtual Vector2 shapeSize() const = 0;
  virtual bool isCircle() const = 0;

  void Fields(FieldVisitor& v) override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend struct detail::PhysicsAccess;
  // What the world keeps for this collider (made when it first meets the world; never copied).
  std::unique_ptr<detail::ColliderRecord> _record;
};

class BoxCollider2D final : public Collider2D {
  ENG_COMPONENT(BoxCollider2D)
 public:
  Vector2 size{1, 1};
  Vector2 shapeSize() const override { return size; }
  bool isCircle() const override { return false; }
  void Fields(FieldVisitor& v) override;
};

class CircleCollider2D final : public Collider2D {
  ENG_COMPONENT(CircleCollider2D)
 public:
  float radius = 0.5f;
  Vector2 shapeSize() const override { return {radius, radius}; }
  bool isCircle() const override { return true; }
  void Fields(FieldVisitor& v) override;
};

/// What a behaviour learns of a collision that began.
struct Collision2D {
  /// The other object's collider.
  Collider2D* collider = nullptr;
  /// This object's collider.
  Collider2D* otherCollider = nullptr;
  /// The other object: the one that owns the other collider's Rigidbody2D (the collider's own
  /// object when it has none).
  GameObject* gameObject = nullptr;
  /// The other body's velocity relative to this one, before the solver acted.
  Vector2 relativeVelocity{};
};

/// The scene's physics world.
class PhysicsWorld final : public SceneModule {
 public:
  explicit PhysicsWorld(Scene& scene, Vector2 gravity);
  ~PhysicsWorld() override;
  void FixedStep(float dt) override;
  void SceneEnding() override;

  Vector2 gravity() const;
  void SetGravity(Vector2 g);
  /// The physics world of `scene` (null when the engine has none).
  static PhysicsWorld* Of(const Scene* scene);

  /// Replaces `out` with the colliders of active objects whose shapes overlap the axis-aligned box
  /// of `size` around `center` (triggers included), with the transforms as they are now.
  void OverlapBox(Vector2 center, Vector2 size, std::vector<Collider2D*>& out);

 private:
  friend struct detail::PhysicsAccess;
  struct Impl;
  std::unique_ptr<Impl> _impl;
};

/// Gives every scene of `engine` a physics world with this gravity.
void AddPhysics(Engine& engine, Vector2 gravity);

}  // namespace eng
