#include "Physics.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "Behaviour.h"
#include "Engine.h"
#include "Log.h"

namespace eng {

namespace {

constexpr const char* kTag = "physics";
constexpr int32 kVelocityIterations = 8;
constexpr int32 kPositionIterations = 3;
// A contact with a one-way platform is a landing when the mover does not rise (relative to the
// platform) and its lowest point is at most this far below the platform's top, plus what it falls
// in one step: Box2D may report the contact only after the mover sank in.
constexpr float kLandingSlack = 0.05f;
constexpr float kRisingSpeed = 0.01f;
// Box2D cannot handle shapes without area.
constexpr float kMinExtent = 0.001f;
constexpr float kSameGeometry = 1e-5f;
constexpr float kDegToRad = 3.14159265358979f / 180.0f;

b2Vec2 ToB2(Vector2 v) { return {v.x, v.y}; }
Vector2 FromB2(b2Vec2 v) { return {v.x, v.y}; }
b2Body* AsBody(void* p) { return static_cast<b2Body*>(p); }
b2Fixture* AsFixture(void* p) { return static_cast<b2Fixture*>(p); }
Collider2D* ColliderOf(b2Fixture* f) { return reinterpret_cast<Collider2D*>(f->GetUserData().pointer); }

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

/// The declared size: a box's size, or a circle's radius twice.
Vector2 DeclaredSize(const Collider2D& c) { return c.shapeSize(); }

/// Bumped whenever a body comes or goes, so colliders know when to look for their body again.
uint64_t gBodyEpoch = 1;
uint64_t StructureEpoch() { return (gBodyEpoch << 32) ^ Transform::hierarchyEpoch(); }

/// The nearest enabled Rigidbody2D on the collider's object or above it. `wait` tells that it is
/// being enabled right now and has no body yet: the collider joins it once it has.
Rigidbody2D* NearestBody(const Collider2D& c, bool& wait) {
  wait = false;
  for (Transform* t = c.transform(); t; t = t->parent()) {
    auto* rb = t->gameObject()->GetComponent<Rigidbody2D>();
    if (!rb || !rb->isActiveAndEnabled()) continue;
    if (rb->body) return rb;
    wait = true;
    return nullptr;
  }
  return nullptr;
}

const Transform* RootOf(const Collider2D& c) {
  const Transform* t = c.transform();
  while (t->parent()) t = t->parent();
  return t;
}

b2AABB TightBounds(const b2Fixture* f) {
  b2AABB box;
  f->GetShape()->ComputeAABB(&box, f->GetBody()->GetTransform(), 0);
  return box;
}

bool Usable(const Collider2D* c) { return c && c->isActiveAndEnabled(); }

void WarnNoWorld(const Component& c) {
  static bool warned = false;
  if (warned) return;
  warned = true;
  LogWarning(kTag, std::string(c.TypeName()) + " on \"" + c.gameObject()->name +
                       "\" is ignored: the scene has no physics world");
}

}  // namespace

// ---- World ----------------------------------------------------------------------------------

struct PhysicsWorld::Impl final : b2ContactListener, b2ContactFilter {
  /// A contact that began during the step, delivered after it.
  struct Began {
    bool trigger = false;
    Ref<Collider2D> a, b;
    Ref<GameObject> bodyObjectA, bodyObjectB;
    Vector2 velocityA{}, velocityB{};
  };
  /// Where and how a collider's fixture should be.
  struct Plan {
    bool ready = false;
    Rigidbody2D* rb = nullptr;
    Vector2 center{};
    Vector2 half{};
    float angle = 0;
    bool circle = false;
  };

  explicit Impl(Vector2 gravity) : world(ToB2(gravity)) {
    world.SetContactListener(this);
    world.SetContactFilter(this);
  }

  b2World world;
  std::vector<Rigidbody2D*> bodies;
  std::vector<Collider2D*> colliders;
  std::vector<Began> began;
  std::vector<Began> dispatching;
  // One-way contacts met from below (or from inside): never solid while they last.
  // A handful at a time, so a plain list (which keeps its capacity) beats a hash set's nodes.
  std::vector<b2Contact*> passing;
  bool IsPassing(const b2Contact* c) const { return std::find(passing.begin(), passing.end(), c) != passing.end(); }
  float stepDt = 1.0f / 60.0f;
  bool ending = false;

  // ---- Bodies ----

  void RegisterBody(Rigidbody2D& rb) {
    if (rb.registered) return;
    rb.registered = true;
    gBodyEpoch++;
    bodies.push_back(&rb);
    CreateBody(rb);
  }

  void UnregisterBody(Rigidbody2D& rb) {
    if (!rb.registered) return;
    rb.registered = false;
    gBodyEpoch++;
    std::erase(bodies, &rb);
    DetachColliders(rb);
    if (!ending) {
      if (rb.sensorProxy) world.DestroyBody(AsBody(rb.sensorProxy));
      if (rb.body) world.DestroyBody(AsBody(rb.body));
    }
    rb.sensorProxy = nullptr;
    rb.body = nullptr;
  }

  void CreateBody(Rigidbody2D& rb) {
    if (rb.body || ending || world.IsLocked()) return;  // a locked world gets it before the next step
    Transform* t = rb.transform();
    Vector3 p = t->position();
    b2BodyDef def;
    def.type = ToB2(rb.bodyType);
    def.position = {p.x, p.y};
    def.angle = t->rotation() * kDegToRad;
    def.gravityScale = rb.gravityScale;
    def.fixedRotation = rb.fixedRotation;
    // Box2D only makes contacts with an awake dynamic body.
    def.allowSleep = false;
    if (def.type != b2_staticBody) def.linearVelocity = ToB2(rb.pendingVelocity);
    rb.pendingVelocity = {};
    rb.body = world.CreateBody(&def);
    gBodyEpoch++;
    rb.syncedVersion = t->version();
    ApplyMass(rb);
    AttachSubtree(rb);
  }

  /// Moves the colliders of `rb`'s object and its children (down to the next body) onto it.
  void AttachSubtree(Rigidbody2D& rb) {
    std::vector<Transform*> pending{rb.transform()};
    while (!pending.empty()) {
      Transform* t = pending.back();
      pending.pop_back();
      GameObject* go = t->gameObject();
      if (t != rb.transform()) {
        auto* inner = go->GetComponent<Rigidbody2D>();
        if (inner && inner->isActiveAndEnabled()) continue;
      }
      for (auto& component : go->components())
        if (auto* c = dynamic_cast<Collider2D*>(component.get()); c && c->registered && c->attached != &rb) {
          Unbuild(*c);
          Build(*c);
        }
      for (Transform* child : t->children()) pending.push_back(child);
    }
  }

  /// Takes the fixtures off `rb`; the colliders find a new home before the next step.
  void DetachColliders(Rigidbody2D& rb) {
    for (Collider2D* c : colliders)
      if (c->attached == &rb) Unbuild(*c);
  }

  /// The dynamic stand-in that carries the triggers of a kinematic body (a zone moved with the
  /// camera), so that they meet static colliders too. Static bodies keep their triggers: they only
  /// need to meet moving things, which are dynamic or stand in as dynamic.
  b2Body* ProxyOf(Rigidbody2D& rb) {
    if (!rb.sensorProxy) {
      b2Body* body = AsBody(rb.body);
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
    return AsBody(rb.sensorProxy);
  }

  /// Box2D would derive the mass from densities; the game gives it.
  void ApplyMass(Rigidbody2D& rb) {
    rb.builtMass = rb.mass;
    b2Body* body = AsBody(rb.body);
    if (!body || body->GetType() != b2_dynamicBody) return;
    b2MassData md;
    md.mass = rb.mass > 0 ? rb.mass : 1;
    md.center.SetZero();
    md.I = 0;
    if (!rb.fixedRotation) {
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

  void RegisterCollider(Collider2D& c) {
    if (c.registered) return;
    c.registered = true;
    colliders.push_back(&c);
    Build(c);
  }

  void UnregisterCollider(Collider2D& c) {
    if (!c.registered) return;
    c.registered = false;
    std::erase(colliders, &c);
    Unbuild(c);
  }

  Plan MakePlan(Collider2D& c) const {
    Plan p;
    bool wait = false;
    // Finding the body walks the parents' components: only when bodies or parents changed.
    uint64_t epoch = StructureEpoch();
    if (c.fixture && c.planEpoch == epoch) {
      p.rb = c.attached;
    } else {
      p.rb = NearestBody(c, wait);
      if (wait) return p;
      c.planEpoch = epoch;
    }
    const Transform* t = c.transform();
    Vector3 s = t->lossyScale();
    // Sizes take the scale's magnitude; a negative scale mirrors the offset.
    Vector2 offset{c.offset.x * s.x, c.offset.y * s.y};
    Vector2 size = c.shapeSize();
    if (c.isCircle()) {
      float r = std::max(size.x * std::max(std::abs(s.x), std::abs(s.y)), kMinExtent);
      p.half = {r, r};
      p.circle = true;
    } else {
      p.half = {std::max(std::abs(size.x * s.x) / 2, kMinExtent), std::max(std::abs(size.y * s.y) / 2, kMinExtent)};
    }
    float rotation = t->rotation() * kDegToRad;
    if (p.rb && p.rb->gameObject() != c.gameObject()) {
      // A child's shape sits in the frame of the ancestor's body.
      const Transform* bt = p.rb->transform();
      float bodyAngle = AsBody(p.rb->body)->GetAngle();
      Vector3 d = t->position() - bt->position();
      p.angle = rotation - bodyAngle;
      p.center = Rotate({d.x, d.y}, -bodyAngle) + Rotate(offset, p.angle);
    } else {
      p.center = offset;
    }
    p.ready = true;
    return p;
  }

  bool Matches(const Collider2D& c, const Plan& p) const {
    return p.rb == c.attached && c.isTrigger == c.builtTrigger && Near(p.center, c.builtCenter) &&
           Near(p.half, c.builtHalf) && std::abs(p.angle - c.builtAngle) <= kSameGeometry;
  }

  void Build(Collider2D& c) {
    if (c.fixture || ending || world.IsLocked()) return;
    Plan p = MakePlan(c);
    if (p.ready) BuildFrom(c, p);
  }

  void BuildFrom(Collider2D& c, const Plan& p) {
    Transform* t = c.transform();
    b2Body* body = nullptr;
    if (p.rb) {
      body = AsBody(p.rb->body);
      if (c.isTrigger && body->GetType() == b2_kinematicBody) body = ProxyOf(*p.rb);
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
    fd.isSensor = c.isTrigger;
    fd.friction = c.friction;
    fd.restitution = 0;
    fd.density = 0;
    fd.userData.pointer = reinterpret_cast<uintptr_t>(&c);
    c.fixture = body->CreateFixture(&fd);
    c.attached = p.rb;
    c.builtCenter = p.center;
    c.builtHalf = p.half;
    c.builtAngle = p.angle;
    c.builtTrigger = c.isTrigger;
    c.builtOffset = c.offset;
    c.builtSize = DeclaredSize(c);
    c.builtScale = t->lossyScale();
    c.checkedVersion = t->version();
    if (p.rb && body == p.rb->body) ApplyMass(*p.rb);
  }

  void Unbuild(Collider2D& c) {
    if (c.fixture && !ending) {
      if (c.ownBody) {
        world.DestroyBody(AsBody(c.ownBody));
      } else {
        b2Fixture* f = AsFixture(c.fixture);
        b2Body* body = f->GetBody();
        body->DestroyFixture(f);
        if (Rigidbody2D* rb = c.attached) {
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
    for (size_t i = 0; i < bodies.size(); i++) {
      Rigidbody2D& rb = *bodies[i];
      if (!rb.body) {
        CreateBody(rb);
        continue;
      }
      b2Body* body = AsBody(rb.body);
      b2BodyType type = ToB2(rb.bodyType);
      if (body->GetType() != type) {
        // Triggers move between the body and its stand-in: the colliders are rebuilt below.
        DetachColliders(rb);
        body->SetType(type);
        ApplyMass(rb);
      }
      if (body->GetGravityScale() != rb.gravityScale) body->SetGravityScale(rb.gravityScale);
      if (body->IsFixedRotation() != rb.fixedRotation) {
        body->SetFixedRotation(rb.fixedRotation);
        ApplyMass(rb);
      } else if (rb.mass != rb.builtMass) {
        ApplyMass(rb);
      }
      Transform* t = rb.transform();
      if (t->version() != rb.syncedVersion) {
        Vector3 p = t->position();
        body->SetTransform({p.x, p.y}, t->rotation() * kDegToRad);
        rb.syncedVersion = t->version();
      }
    }
    for (size_t i = 0; i < colliders.size(); i++) SyncCollider(*colliders[i]);
    for (Rigidbody2D* rb : bodies) {
      if (!rb->sensorProxy || !rb->body) continue;
      b2Body* body = AsBody(rb->body);
      b2Body* proxy = AsBody(rb->sensorProxy);
      if (!(proxy->GetPosition() == body->GetPosition()) || proxy->GetAngle() != body->GetAngle())
        proxy->SetTransform(body->GetPosition(), body->GetAngle());
      // A body moved by velocity takes its stand-in along within the step.
      proxy->SetLinearVelocity(body->GetLinearVelocity());
      proxy->SetAngularVelocity(body->GetAngularVelocity());
    }
  }

  void SyncCollider(Collider2D& c) {
    if (!c.fixture) {
      Build(c);
      return;
    }
    Transform* t = c.transform();
    bool stale = t->version() != c.checkedVersion || c.isTrigger != c.builtTrigger || !(c.offset == c.builtOffset) ||
                 !(DeclaredSize(c) == c.builtSize);
    if (stale) {
      Plan p = MakePlan(c);
      if (!p.ready || !Matches(c, p)) {
        Unbuild(c);
        if (p.ready) BuildFrom(c, p);
        return;
      }
      c.checkedVersion = t->version();
      c.builtScale = t->lossyScale();
      c.builtOffset = c.offset;
      c.builtSize = DeclaredSize(c);
      if (c.ownBody) {
        b2Body* body = AsBody(c.ownBody);
        Vector3 pos = t->position();
        float angle = t->rotation() * kDegToRad;
        if (body->GetPosition().x != pos.x || body->GetPosition().y != pos.y || body->GetAngle() != angle)
          body->SetTransform({pos.x, pos.y}, angle);
      }
    }
    b2Fixture* f = AsFixture(c.fixture);
    if (f->GetFriction() != c.friction) f->SetFriction(c.friction);
  }

  /// Moving bodies move their transforms; the write is not a move by code.
  void WriteBack() {
    for (Rigidbody2D* rb : bodies) {
      b2Body* body = AsBody(rb->body);
      if (!body || body->GetType() == b2_staticBody) continue;
      Transform* t = rb->transform();
      b2Vec2 p = body->GetPosition();
      Vector3 now = t->position();
      if (now.x != p.x || now.y != p.y) t->SetPosition({p.x, p.y, now.z});
      if (!rb->fixedRotation) {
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
    stepDt = dt;
    world.Step(dt, kVelocityIterations, kPositionIterations);
    WriteBack();
    Dispatch();
  }

  // ---- Reports ----

  static Ref<GameObject> BodyObject(const Collider2D& c) {
    return c.attached ? c.attached->gameObject() : c.gameObject();
  }

  /// Calls `call(behaviour, ownCollider, otherCollider)` on every active, enabled behaviour of
  /// `target`, as long as both colliders stay usable.
  template <class F>
  static void Deliver(const Ref<GameObject>& target, const Ref<Collider2D>& own, const Ref<Collider2D>& other, F&& call) {
    GameObject* go = target.Get();
    if (!go || !go->activeInHierarchy()) return;
    // Handles to the receivers, taken before the first call (a handler may add or remove
    // components). Reports are delivered one at a time, so one scratch list serves them all.
    static std::vector<Ref<Behaviour>> receivers;
    receivers.clear();
    for (auto& component : go->components())
      if (auto* b = dynamic_cast<Behaviour*>(component.get())) receivers.emplace_back(b);
    for (size_t i = 0, n = receivers.size(); i < n; i++) {
      const Ref<Behaviour> r = receivers[i];
      Collider2D* mine = own.Get();
      Collider2D* theirs = other.Get();
      if (!Usable(mine) || !Usable(theirs)) return;
      Behaviour* b = r.Get();
      if (b && b->isActiveAndEnabled()) call(*b, *mine, *theirs);
    }
  }

  void Dispatch() {
    if (began.empty()) return;
    dispatching.swap(began);
    for (const Began& e : dispatching) {
      if (ending) break;
      if (!Usable(e.a.Get()) || !Usable(e.b.Get())) continue;
      if (e.trigger) {
        auto enter = [](Behaviour& b, Collider2D&, Collider2D& other) { b.OnTriggerEnter2D(other); };
        Ref<GameObject> objectA = e.a->gameObject(), objectB = e.b->gameObject();
        Deliver(objectA, e.a, e.b, enter);
        Deliver(objectB, e.b, e.a, enter);
      } else {
        Deliver(e.bodyObjectA, e.a, e.b, [&e](Behaviour& b, Collider2D& mine, Collider2D& theirs) {
          Collision2D collision{&theirs, &mine, e.bodyObjectB.Get(), e.velocityB - e.velocityA};
          b.OnCollisionEnter2D(collision);
        });
        Deliver(e.bodyObjectB, e.b, e.a, [&e](Behaviour& b, Collider2D& mine, Collider2D& theirs) {
          Collision2D collision{&theirs, &mine, e.bodyObjectA.Get(), e.velocityA - e.velocityB};
          b.OnCollisionEnter2D(collision);
        });
      }
    }
    dispatching.clear();
  }

  // ---- Box2D callbacks (inside the step: record only) ----

  void BeginContact(b2Contact* contact) override {
    b2Fixture* fa = contact->GetFixtureA();
    b2Fixture* fb = contact->GetFixtureB();
    Collider2D* ca = ColliderOf(fa);
    Collider2D* cb = ColliderOf(fb);
    if (!ca || !cb) return;
    Began e;
    e.a = ca;
    e.b = cb;
    e.bodyObjectA = BodyObject(*ca);
    e.bodyObjectB = BodyObject(*cb);
    e.velocityA = FromB2(fa->GetBody()->GetLinearVelocity());
    e.velocityB = FromB2(fb->GetBody()->GetLinearVelocity());
    e.trigger = fa->IsSensor() || fb->IsSensor();
    if (!e.trigger && (ca->oneWay || cb->oneWay)) {
      // The platform is the one-way side (the non-dynamic one if both are).
      bool platformIsA = ca->oneWay && (!cb->oneWay || fa->GetBody()->GetType() != b2_dynamicBody);
      b2Fixture* platform = platformIsA ? fa : fb;
      b2Fixture* mover = platformIsA ? fb : fa;
      float vy = platformIsA ? e.velocityB.y - e.velocityA.y : e.velocityA.y - e.velocityB.y;
      float bottom = TightBounds(mover).lowerBound.y;
      float top = TightBounds(platform).upperBound.y;
      // Decided once: a body that met the platform rising, or from inside, passes until it leaves.
      bool fromAbove = vy <= kRisingSpeed && bottom >= top - (kLandingSlack + std::abs(vy) * stepDt);
      if (!fromAbove) {
        if (!IsPassing(contact)) passing.push_back(contact);
        contact->SetEnabled(false);
        return;
      }
    }
    began.push_back(std::move(e));
  }

  void EndContact(b2Contact* contact) override { std::erase(passing, contact); }

  void PreSolve(b2Contact* contact, const b2Manifold*) override {
    // Box2D enables every contact again at each step.
    if (!passing.empty() && IsPassing(contact)) contact->SetEnabled(false);
  }

  bool ShouldCollide(b2Fixture* fa, b2Fixture* fb) override {
    if (!b2ContactFilter::ShouldCollide(fa, fb)) return false;
    Collider2D* ca = ColliderOf(fa);
    Collider2D* cb = ColliderOf(fb);
    if (!ca || !cb) return true;
    // Colliders of one body never meet (a trigger's stand-in is a body of its own), nor do the
    // body-less colliders of one object tree (a platform and the trigger areas on it).
    if (ca->attached || cb->attached) return ca->attached != cb->attached;
    return ca->gameObject() != cb->gameObject() && RootOf(*ca) != RootOf(*cb);
  }
};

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
      Collider2D* c = ColliderOf(f);
      if (Usable(c) && b2TestOverlap(&box, 0, f->GetShape(), 0, where, f->GetBody()->GetTransform()))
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

// ---- Rigidbody2D ----------------------------------------------------------------------------

Vector2 Rigidbody2D::velocity() const { return body ? FromB2(AsBody(body)->GetLinearVelocity()) : pendingVelocity; }

void Rigidbody2D::SetVelocity(Vector2 v) {
  if (body)
    AsBody(body)->SetLinearVelocity(ToB2(v));
  else
    pendingVelocity = v;
}

void Rigidbody2D::Fields(FieldVisitor& v) {
  v("bodyType", bodyType);
  v("gravityScale", gravityScale);
  v("mass", mass);
  v("fixedRotation", fixedRotation);
}

void Rigidbody2D::OnEnable() {
  if (PhysicsWorld* w = PhysicsWorld::Of(scene()))
    w->impl().RegisterBody(*this);
  else
    WarnNoWorld(*this);
}

void Rigidbody2D::OnDisable() {
  if (PhysicsWorld* w = PhysicsWorld::Of(scene())) w->impl().UnregisterBody(*this);
  body = nullptr;
  sensorProxy = nullptr;
}

void Rigidbody2D::OnDestroy() { OnDisable(); }

// ---- Colliders ------------------------------------------------------------------------------

Rigidbody2D* Collider2D::attachedRigidbody() const {
  if (fixture) return attached;
  bool wait = false;
  return NearestBody(*this, wait);
}

void Collider2D::Fields(FieldVisitor& v) {
  v("isTrigger", isTrigger);
  v("offset", offset);
  v("oneWay", oneWay);
  v("friction", friction);
}

void Collider2D::OnEnable() {
  if (PhysicsWorld* w = PhysicsWorld::Of(scene()))
    w->impl().RegisterCollider(*this);
  else
    WarnNoWorld(*this);
}

void Collider2D::OnDisable() {
  if (PhysicsWorld* w = PhysicsWorld::Of(scene())) w->impl().UnregisterCollider(*this);
  fixture = nullptr;
  ownBody = nullptr;
  attached = nullptr;
}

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
