#pragma once
/// 2D physics on Box2D: one world per scene, bodies, box and circle colliders, trigger areas,
/// one-way platforms. Contact reports are recorded during the step and dispatched after it:
/// OnCollisionEnter2D (with the other collider and the relative velocity, read before the solver
/// acts) to the behaviours of both objects, OnTriggerEnter2D to the behaviours of both objects.
/// Game code that moves a transform moves its body; after a step the bodies move their transforms.
#include <memory>

#include "GameObject.h"
#include "Math.h"
#include "Scene.h"

namespace eng {

class Engine;
class PhysicsWorld;

enum class BodyType { Dynamic, Kinematic, Static };

/// A physics body. Without one, an object's colliders belong to a static body of their own.
class Rigidbody2D final : public Component {
  ENG_COMPONENT(Rigidbody2D)
 public:
  BodyType bodyType = BodyType::Dynamic;
  float gravityScale = 1;
  float mass = 1;
  bool fixedRotation = true;

  Vector2 velocity() const;
  void SetVelocity(Vector2 v);

  void Fields(FieldVisitor& v) override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  // Backend state (b2Body*), owned by the scene's physics world.
  void* body = nullptr;
  Vector2 pendingVelocity{};
  uint32_t syncedVersion = 0;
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

  /// The body this collider belongs to (null for an object without Rigidbody2D).
  Rigidbody2D* attachedRigidbody() const;

  void Fields(FieldVisitor& v) override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  // Backend state (b2Fixture*), owned by the scene's physics world.
  void* fixture = nullptr;
  Vector3 builtScale{};
};

class BoxCollider2D final : public Collider2D {
  ENG_COMPONENT(BoxCollider2D)
 public:
  Vector2 size{1, 1};
  void Fields(FieldVisitor& v) override;
};

class CircleCollider2D final : public Collider2D {
  ENG_COMPONENT(CircleCollider2D)
 public:
  float radius = 0.5f;
  void Fields(FieldVisitor& v) override;
};

/// What a behaviour learns of a collision that began.
struct Collision2D {
  /// The other object's collider.
  Collider2D* collider = nullptr;
  /// This object's collider.
  Collider2D* otherCollider = nullptr;
  GameObject* gameObject = nullptr;  // the other object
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

  struct Impl;
  Impl& impl() { return *_impl; }

 private:
  std::unique_ptr<Impl> _impl;
};

/// Gives every scene of `engine` a physics world with this gravity.
void AddPhysics(Engine& engine, Vector2 gravity);

}  // namespace eng
