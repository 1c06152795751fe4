#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/Context.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/physics/Physics.h"
#include "platform/physics/internal/ContactRules.h"
#include "platform/physics/internal/PhysicsInternal.h"

namespace eng {

using detail::BodyRecord;
using detail::ColliderRecord;
using detail::FromB2;
using detail::kDegToRad;
using detail::PhysicsAccess;
using detail::ToB2;

namespace {

constexpr int32 kVelocityIterations = 8;
constexpr int32 kPositionIterations = 3;
// Box2D cannot handle shapes without area.
constexpr float kMinExtent = 0.001f;
constexpr float kSameGeometry = 1e-5f;

b2BodyType ToB2(BodyType t) {
  switch (t) {
    case BodyType::Dynamic: return b2_dynamicBody;
    case BodyType::Kinematic: return b2_kinematicBody;
    case BodyType::Static: return b2_staticBody;
  }
  return b2_dynamicBody;
}

Vector2 Rotate(Vector2 v, float radians) {
  if (radians == 0) return v;
  float c = std::cos(radians), s = std::sin(radians);
  return {v.x * c - v.y * s, v.x * s + v.y * c};
}

bool Near(Vector2 a, Vector2 b) { return std::abs(a.x - b.x) <= kSameGeometry && std::abs(a.y - b.y) <= kSameGeometry; }

/// What an engine's physics has said once: a component that found no world to join.
struct PhysicsWarnings {
  bool noWorld = false;
};

}  // namespace

namespace detail {

BodyRecord* NearestBody(const Transform* from, bool& wait) {
  wait = false;
  for (const Transform* t = from; t; t = t->parent()) {
    auto* rb = t->gameObject()->GetComponent<Rigidbody2D>();
    if (!rb || !rb->isActiveAndEnabled()) continue;
    BodyRecord* r = PhysicsAccess::Find(*rb);
    if (r && r->body) return r;
    wait = true;
    return nullptr;
  }
  return nullptr;
}

void WarnNoWorld(const Component& c) {
  bool& warned = c.context().Get<PhysicsWarnings>().noWorld;
  if (warned) return;
  warned = true;
  LogWarning(kPhysicsTag, std::string(c.TypeName()) + " on \"" + c.gameObject()->name +
                              "\" is ignored: the scene has no physics world");
}

}  // namespace detail

// ---- World ----------------------------------------------------------------------------------

struct PhysicsWorld::Impl final {
  /// Where and how a collider's fixture should be.
  struct Plan {
    bool ready = false;
    BodyRecord* rb = nullptr;
    Vector2 center{};
    Vector2 half{};
    float angle = 0;
    bool circle = false;
  };

  explicit Impl(Vector2 gravity) : contacts(ending), world(ToB2(gravity)) {
    world.SetContactListener(&contacts);
    world.SetContactFilter(&contacts);
  }

  bool ending = false;
  // Before the world, so that it outlives it.
  detail::ContactRules contacts;
  b2World world;
  // Registered bodies and colliders, in the order they came: Box2D repeats a run only when
  // everything is made in the same order.
  std::vector<BodyRecord*> bodies;
  std::vector<ColliderRecord*> colliders;
  std::vector<Transform*> subtreeScratch;
  // The bodies Box2D moves (kinematic and dynamic), in registration order, as of the last sync:
  // only they carry a stand-in or have a position to write back, and a scene is mostly static.
  std::vector<BodyRecord*> moving;
  // Bumped whenever a body comes or goes, so colliders know when to look for their body again.
  uint64_t bodyEpoch = 1;
  uint64_t StructureEpoch() const { return (bodyEpoch << 32) ^ Transform::hierarchyEpoch(); }

  // ---- Bodies ----

  void RegisterBody(Rigidbody2D& component) {
    BodyRecord& rb = PhysicsAccess::Record(component);
    if (rb.registered) return;
    rb.registered = true;
    rb.transform = component.transform();
    bodyEpoch++;
    bodies.push_back(&rb);
    CreateBody(rb);
  }

  void UnregisterBody(Rigidbody2D& component) {
    BodyRecord* found = PhysicsAccess::Find(component);
    if (!found || !found->registered) return;
    BodyRecord& rb = *found;
    rb.registered = false;
    bodyEpoch++;
    std::erase(bodies, &rb);
    std::erase(moving, &rb);
    DetachColliders(rb);
    if (!ending) {
      if (rb.sensorProxy) world.DestroyBody(rb.sensorProxy);
      if (rb.body) world.DestroyBody(rb.body);
    }
    rb.sensorProxy = nullptr;
    rb.body = nullptr;
  }

  void CreateBody(BodyRecord& rb) {
    if (rb.body || ending || world.IsLocked()) return;  // a locked world gets it before the next step
    const Rigidbody2D& component = *rb.rb;
    Transform* t = rb.transform;
    Vector3 p = t->position();
    b2BodyDef def;
    def.type = ToB2(component.bodyType);
    def.position = {p.x, p.y};
    def.angle = t->rotation() * kDegToRad;
    def.gravityScale = component.gravityScale;
    def.fixedRotation = component.fixedRotation;
    // Box2D only makes contacts with an awake dynamic body.
    def.allowSleep = false;
    if (def.type != b2_staticBody) def.linearVelocity = ToB2(rb.pendingVelocity);
    rb.pendingVelocity = {};
    rb.body = world.CreateBody(&def);
    bodyEpoch++;
    rb.syncedVersion = t->version();
    ApplyMass(rb);
    AttachSubtree(rb);
  }

  /// Moves the colliders of `rb`'s object and its children (down to the next body) onto it.
  void AttachSubtree(BodyRecord& rb) {
    // The list is kept for the next body (taken out while in use).
    std::vector<Transform*> pending = std::move(subtreeScratch);
    pending.clear();
    pending.push_back(rb.transform);
    while (!pending.empty()) {
      Transform* t = pending.back();
      pending.pop_back();
      GameObject* go = t->gameObject();
      if (t != rb.transform) {
        auto* inner = go->GetComponent<Rigidbody2D>();
        if (inner && inner->isActiveAndEnabled()) continue;
      }
      for (auto& component : go->components()) {
        auto* c = dynamic_cast<Collider2D*>(component.get());
        ColliderRecord* r = c ? PhysicsAccess::Find(*c) : nullptr;
        if (r && r->registered && r->attached != &rb) {
          Unbuild(*r);
          Build(*r);
        }
      }
      for (Transform* child : t->children()) pending.push_back(child);
    }
    subtreeScratch = std::move(pending);
  }

  /// Takes the fixtures off `rb`; the colliders find a new home before the next step.
  void DetachColliders(BodyRecord& rb) {
    for (ColliderRecord* c : colliders)
      if (c->attached == &rb) Unbuild(*c);
  }

  /// The dynamic stand-in that carries the triggers of a kinematic body (a zone moved with the
  /// camera), so that they meet static colliders too. Static bodies keep their triggers: they only
  /// need to meet moving things, which are dynamic or stand in as dynamic.
  b2Body* ProxyOf(BodyRecord& rb) {
    if (!rb.sensorProxy) {
      b2Body* body = rb.body;
      b2BodyDef def;
      def.type = b2_dynamicBody;
      def.position = body->GetPosition();
      def.angle = body->GetAngle();
      def.linearVelocity = body->GetLinearVelocity();
      def.gravityScale = 0;
      def.fixedRotation = true;
      def.allowSleep = false;
      rb.sensorProxy = world.CreateBody(&def);
    }
    return rb.sensorProxy;
  }

  /// Box2D would derive the mass from densities; the game gives it.
  void ApplyMass(BodyRecord& rb) {
    const Rigidbody2D& component = *rb.rb;
    rb.builtMass = component.mass;
    b2Body* body = rb.body;
    if (!body || body->GetType() != b2_dynamicBody) return;
    b2MassData md;
    md.mass = component.mass > 0 ? component.mass : 1;
    md.center.SetZero();
    md.I = 0;
    if (!component.fixedRotation) {
      // The inertia of a uniform box around the solid shapes, about the body's origin.
      b2Transform identity;
      identity.SetIdentity();
      b2AABB bounds{};
      bool any = false;
      for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
        if (f->IsSensor()) continue;
        b2AABB box;
        f->GetShape()->ComputeAABB(&box, identity, 0);
        if (any)
          bounds.Combine(box);
        else
          bounds = box;
        any = true;
      }
      b2Vec2 extent = any ? bounds.GetExtents() : b2Vec2(0.5f, 0.5f);
      b2Vec2 center = any ? bounds.GetCenter() : b2Vec2(0, 0);
      float w = 2 * extent.x, h = 2 * extent.y;
      md.I = md.mass * ((w * w + h * h) / 12.0f + center.LengthSquared()) + 1e-4f;
    }
    body->SetMassData(&md);
  }

  // ---- Colliders ----

  void RegisterCollider(Collider2D& component) {
    ColliderRecord& c = PhysicsAccess::Record(component);
    if (c.registered) return;
    c.registered = true;
    c.transform = component.transform();
    colliders.push_back(&c);
    Build(c);
  }

  void UnregisterCollider(Collider2D& component) {
    ColliderRecord* found = PhysicsAccess::Find(component);
    if (!found || !found->registered) return;
    found->registered = false;
    std::erase(colliders, found);
    Unbuild(*found);
  }

  Plan MakePlan(ColliderRecord& c) const {
    Plan p;
    bool wait = false;
    // Finding the body walks the parents' components: only when bodies or parents changed.
    uint64_t epoch = StructureEpoch();
    if (c.fixture && c.planEpoch == epoch) {
      p.rb = c.attached;
    } else {
      p.rb = detail::NearestBody(c.transform, wait);
      if (wait) return p;
      c.planEpoch = epoch;
    }
    const Collider2D& component = *c.collider;
    const Transform* t = c.transform;
    Vector3 s = t->lossyScale();
    // Sizes take the scale's magnitude; a negative scale mirrors the offset.
    Vector2 offset{component.offset.x * s.x, component.offset.y * s.y};
    Vector2 size = component.shapeSize();
    if (component.isCircle()) {
      float r = std::max(size.x * std::max(std::abs(s.x), std::abs(s.y)), kMinExtent);
      p.half = {r, r};
      p.circle = true;
    } else {
      p.half = {std::max(std::abs(size.x * s.x) / 2, kMinExtent), std::max(std::abs(size.y * s.y) / 2, kMinExtent)};
    }
    float rotation = t->rotation() * kDegToRad;
    if (p.rb && p.rb->transform != t) {
      // A child's shape sits in the frame of the ancestor's body.
      const Transform* bt = p.rb->transform;
      float bodyAngle = p.rb->body->GetAngle();
      Vector3 d = t->position() - bt->position();
      p.angle = rotation - bodyAngle;
      p.center = Rotate({d.x, d.y}, -bodyAngle) + Rotate(offset, p.angle);
    } else {
      p.center = offset;
    }
    p.ready = true;
    return p;
  }

  static bool Matches(const ColliderRecord& c, const Plan& p) {
    return p.rb == c.attached && c.collider->isTrigger == c.builtTrigger && Near(p.center, c.builtCenter) &&
           Near(p.half, c.builtHalf) && std::abs(p.angle - c.builtAngle) <= kSameGeometry;
  }

  void Build(ColliderRecord& c) {
    if (c.fixture || ending || world.IsLocked()) return;
    Plan p = MakePlan(c);
    if (p.ready) BuildFrom(c, p);
  }

  void BuildFrom(ColliderRecord& c, const Plan& p) {
    const Collider2D& component = *c.collider;
    Transform* t = c.transform;
    b2Body* body = nullptr;
    if (p.rb) {
      body = p.rb->body;
      if (component.isTrigger && body->GetType() == b2_kinematicBody) body = ProxyOf(*p.rb);
    } else {
      // A body of its own that follows the transform: static, or a dynamic stand-in for a
      // trigger so that it meets static colliders too.
      Vector3 pos = t->position();
      b2BodyDef def;
      def.type = b2_staticBody;
      def.position = {pos.x, pos.y};
      def.angle = t->rotation() * kDegToRad;
      def.gravityScale = 0;
      def.fixedRotation = true;
      def.allowSleep = false;
      body = world.CreateBody(&def);
      c.ownBody = body;
    }
    b2PolygonShape box;
    b2CircleShape circle;
    b2FixtureDef fd;
    if (p.circle) {
      circle.m_p = ToB2(p.center);
      circle.m_radius = p.half.x;
      fd.shape = &circle;
    } else {
      box.SetAsBox(p.half.x, p.half.y, ToB2(p.center), p.angle);
      fd.shape = &box;
    }
    fd.isSensor = component.isTrigger;
    fd.friction = component.friction;
    fd.restitution = 0;
    fd.density = 0;
    fd.userData.pointer = reinterpret_cast<uintptr_t>(&c);
    c.fixture = body->CreateFixture(&fd);
    c.attached = p.rb;
    c.builtCenter = p.center;
    c.builtHalf = p.half;
    c.builtAngle = p.angle;
    c.builtTrigger = component.isTrigger;
    c.builtOffset = component.offset;
    c.builtSize = component.shapeSize();
    c.checkedVersion = t->version();
    c.plannedScale = t->localScale();
    c.plannedRotation = t->localRotation();
    if (p.rb && body == p.rb->body) ApplyMass(*p.rb);
  }

  void Unbuild(ColliderRecord& c) {
    if (c.fixture && !ending) {
      if (c.ownBody) {
        world.DestroyBody(c.ownBody);
      } else {
        b2Fixture* f = c.fixture;
        b2Body* body = f->GetBody();
        body->DestroyFixture(f);
        if (BodyRecord* rb = c.attached) {
          if (body == rb->body) {
            ApplyMass(*rb);
          } else if (body == rb->sensorProxy && !body->GetFixtureList()) {
            world.DestroyBody(body);
            rb->sensorProxy = nullptr;
          }
        }
      }
    }
    c.fixture = nullptr;
    c.ownBody = nullptr;
    c.attached = nullptr;
  }

  // ---- Step ----

  /// Brings the world in line with the scene: bodies made or changed, transforms moved by code,
  /// colliders resized, re-parented or looking for a new body.
  void Sync() {
    if (ending || world.IsLocked()) return;
    moving.clear();
    for (size_t i = 0; i < bodies.size(); i++) {
      BodyRecord& rb = *bodies[i];
      if (!rb.body) {
        CreateBody(rb);
        if (rb.body && rb.body->GetType() != b2_staticBody) moving.push_back(&rb);
        continue;
      }
      const Rigidbody2D& component = *rb.rb;
      b2Body* body = rb.body;
      b2BodyType type = ToB2(component.bodyType);
      if (body->GetType() != type) {
        // Triggers move between the body and its stand-in: the colliders are rebuilt below.
        DetachColliders(rb);
        body->SetType(type);
        ApplyMass(rb);
      }
      if (body->GetGravityScale() != component.gravityScale) body->SetGravityScale(component.gravityScale);
      if (body->IsFixedRotation() != component.fixedRotation) {
        body->SetFixedRotation(component.fixedRotation);
        ApplyMass(rb);
      } else if (component.mass != rb.builtMass) {
        ApplyMass(rb);
      }
      Transform* t = rb.transform;
      if (t->version() != rb.syncedVersion) {
        Vector3 p = t->position();
        body->SetTransform({p.x, p.y}, t->rotation() * kDegToRad);
        rb.syncedVersion = t->version();
      }
      if (type != b2_staticBody) moving.push_back(&rb);
    }
    for (size_t i = 0; i < colliders.size(); i++) {
      ColliderRecord& c = *colliders[i];
      // Most colliders neither moved nor changed since they were last checked, or only moved with
      // the body they sit on: that costs a few compares here, without the call.
      if (c.fixture && Declared(c) && (c.transform->version() == c.checkedVersion || OnlyMovedWithItsBody(c))) {
        c.checkedVersion = c.transform->version();
        CheckFriction(c);
        continue;
      }
      SyncCollider(c);
    }
    // Stand-ins belong to kinematic bodies only.
    for (BodyRecord* rb : moving) {
      if (!rb->sensorProxy || !rb->body) continue;
      b2Body* body = rb->body;
      b2Body* proxy = rb->sensorProxy;
      if (!(proxy->GetPosition() == body->GetPosition()) || proxy->GetAngle() != body->GetAngle())
        proxy->SetTransform(body->GetPosition(), body->GetAngle());
      // A body moved by velocity takes its stand-in along within the step.
      proxy->SetLinearVelocity(body->GetLinearVelocity());
      proxy->SetAngularVelocity(body->GetAngularVelocity());
    }
  }

  /// A collider without a fixture, or one that changed or moved otherwise than with its body
  /// (the cheap cases are settled in Sync).
  void SyncCollider(ColliderRecord& c) {
    if (!c.fixture) {
      Build(c);
      return;
    }
    const Collider2D& component = *c.collider;
    Transform* t = c.transform;
    Plan p = MakePlan(c);
    if (!p.ready || !Matches(c, p)) {
      Unbuild(c);
      if (p.ready) BuildFrom(c, p);
      return;
    }
    c.checkedVersion = t->version();
    c.builtOffset = component.offset;
    c.builtSize = component.shapeSize();
    c.plannedScale = t->localScale();
    c.plannedRotation = t->localRotation();
    if (c.ownBody) {
      b2Body* body = c.ownBody;
      Vector3 pos = t->position();
      float angle = t->rotation() * kDegToRad;
      if (body->GetPosition().x != pos.x || body->GetPosition().y != pos.y || body->GetAngle() != angle)
        body->SetTransform({pos.x, pos.y}, angle);
    }
    CheckFriction(c);
  }

  /// A root that carries its own body and only moved: the shape sits where it sat on the body.
  bool OnlyMovedWithItsBody(const ColliderRecord& c) const {
    const Transform* t = c.transform;
    return c.attached && c.attached->transform == t && !t->parent() && c.planEpoch == StructureEpoch() &&
           t->localScale() == c.plannedScale && t->localRotation() == c.plannedRotation;
  }

  /// Whether the collider's declared shape is the one its fixture was last checked against.
  static bool Declared(const ColliderRecord& c) {
    const Collider2D& component = *c.collider;
    return component.isTrigger == c.builtTrigger && component.offset == c.builtOffset &&
           component.shapeSize() == c.builtSize;
  }

  static void CheckFriction(const ColliderRecord& c) {
    b2Fixture* f = c.fixture;
    if (f->GetFriction() != c.collider->friction) f->SetFriction(c.collider->friction);
  }

  /// Moving bodies move their transforms; the write is not a move by code.
  void WriteBack() {
    for (BodyRecord* rb : moving) {
      b2Body* body = rb->body;
      if (!body || body->GetType() == b2_staticBody) continue;
      Transform* t = rb->transform;
      b2Vec2 p = body->GetPosition();
      Vector3 now = t->position();
      if (now.x != p.x || now.y != p.y) t->SetPosition({p.x, p.y, now.z});
      if (!rb->rb->fixedRotation) {
        float degrees = body->GetAngle() / kDegToRad;
        float parent = t->parent() ? t->parent()->rotation() : 0;
        if (t->rotation() != degrees) t->SetLocalRotation(degrees - parent);
      }
      rb->syncedVersion = t->version();
    }
  }

  void Step(float dt) {
    if (ending) return;
    Sync();
    contacts.SetStepLength(dt);
    world.Step(dt, kVelocityIterations, kPositionIterations);
    WriteBack();
    contacts.Dispatch();
  }
};

// ---- The components' way in -----------------------------------------------------------------

void PhysicsAccess::Register(PhysicsWorld& world, Rigidbody2D& rb) { world._impl->RegisterBody(rb); }
void PhysicsAccess::Unregister(PhysicsWorld& world, Rigidbody2D& rb) { world._impl->UnregisterBody(rb); }
void PhysicsAccess::Register(PhysicsWorld& world, Collider2D& c) { world._impl->RegisterCollider(c); }
void PhysicsAccess::Unregister(PhysicsWorld& world, Collider2D& c) { world._impl->UnregisterCollider(c); }

// ---- PhysicsWorld ---------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld(Scene&, Vector2 gravity) : _impl(std::make_unique<Impl>(gravity)) {}

PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::FixedStep(float dt) { _impl->Step(dt); }

void PhysicsWorld::SceneEnding() {
  // The b2World goes with the module and takes every body along: components only forget theirs.
  _impl->ending = true;
}

Vector2 PhysicsWorld::gravity() const { return FromB2(_impl->world.GetGravity()); }
void PhysicsWorld::SetGravity(Vector2 g) { _impl->world.SetGravity(ToB2(g)); }

PhysicsWorld* PhysicsWorld::Of(const Scene* scene) { return scene ? scene->module<PhysicsWorld>() : nullptr; }

void PhysicsWorld::OverlapBox(Vector2 center, Vector2 size, std::vector<Collider2D*>& out) {
  out.clear();
  Impl& m = *_impl;
  if (m.ending) return;
  m.Sync();
  Vector2 half{std::max(std::abs(size.x) / 2, kMinExtent), std::max(std::abs(size.y) / 2, kMinExtent)};
  struct Query final : b2QueryCallback {
    b2PolygonShape box;
    b2Transform where;
    std::vector<Collider2D*>* out = nullptr;
    bool ReportFixture(b2Fixture* f) override {
      ColliderRecord* r = detail::RecordOf(f);
      Collider2D* c = r ? r->collider : nullptr;
      if (detail::Usable(c) && b2TestOverlap(&box, 0, f->GetShape(), 0, where, f->GetBody()->GetTransform()))
        out->push_back(c);
      return true;
    }
  } query;
  query.box.SetAsBox(half.x, half.y);
  query.where.Set(ToB2(center), 0);
  query.out = &out;
  b2AABB aabb;
  aabb.lowerBound = ToB2(center - half);
  aabb.upperBound = ToB2(center + half);
  m.world.QueryAABB(&query, aabb);
}

void AddPhysics(Engine& engine, Vector2 gravity) {
  engine.AddModuleFactory(
      [gravity](Scene& scene) -> std::unique_ptr<SceneModule> { return std::make_unique<PhysicsWorld>(scene, gravity); });
}

}  // namespace eng
