#include "internal/ContactRules.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "Behaviour.h"
#include "internal/PhysicsInternal.h"

namespace eng::detail {

namespace {

// A contact with a one-way platform is a landing when the mover does not rise (relative to the
// platform) and its lowest point is at most this far below the platform's top, plus what it falls
// in one step: Box2D may report the contact only after the mover sank in.
constexpr float kLandingSlack = 0.05f;
constexpr float kRisingSpeed = 0.01f;

b2AABB TightBounds(const b2Fixture* f) {
  b2AABB box;
  f->GetShape()->ComputeAABB(&box, f->GetBody()->GetTransform(), 0);
  return box;
}

const Transform* RootOf(const ColliderRecord& c) {
  const Transform* t = c.transform;
  while (t->parent()) t = t->parent();
  return t;
}

/// Calls `call(behaviour, ownCollider, otherCollider)` on every active, enabled behaviour of
/// `target`, as long as both colliders stay usable.
template <class F>
void Deliver(const Ref<GameObject>& target, const Ref<Collider2D>& own, const Ref<Collider2D>& other, F&& call) {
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

}  // namespace

bool ContactRules::IsPassing(const b2Contact* c) const {
  return std::find(_passing.begin(), _passing.end(), c) != _passing.end();
}

void ContactRules::Dispatch() {
  if (_began.empty()) return;
  _dispatching.swap(_began);
  for (const Began& e : _dispatching) {
    if (_ending) break;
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
  _dispatching.clear();
}

void ContactRules::BeginContact(b2Contact* contact) {
  b2Fixture* fa = contact->GetFixtureA();
  b2Fixture* fb = contact->GetFixtureB();
  ColliderRecord* ca = RecordOf(fa);
  ColliderRecord* cb = RecordOf(fb);
  if (!ca || !cb) return;
  Began e;
  e.a = ca->collider;
  e.b = cb->collider;
  e.bodyObjectA = BodyObject(*ca);
  e.bodyObjectB = BodyObject(*cb);
  e.velocityA = FromB2(fa->GetBody()->GetLinearVelocity());
  e.velocityB = FromB2(fb->GetBody()->GetLinearVelocity());
  e.trigger = fa->IsSensor() || fb->IsSensor();
  bool oneWayA = ca->collider->oneWay, oneWayB = cb->collider->oneWay;
  if (!e.trigger && (oneWayA || oneWayB)) {
    // The platform is the one-way side (the non-dynamic one if both are).
    bool platformIsA = oneWayA && (!oneWayB || fa->GetBody()->GetType() != b2_dynamicBody);
    b2Fixture* platform = platformIsA ? fa : fb;
    b2Fixture* mover = platformIsA ? fb : fa;
    float vy = platformIsA ? e.velocityB.y - e.velocityA.y : e.velocityA.y - e.velocityB.y;
    float bottom = TightBounds(mover).lowerBound.y;
    float top = TightBounds(platform).upperBound.y;
    // Decided once: a body that met the platform rising, or from inside, passes until it leaves.
    bool fromAbove = vy <= kRisingSpeed && bottom >= top - (kLandingSlack + std::abs(vy) * _stepDt);
    if (!fromAbove) {
      if (!IsPassing(contact)) _passing.push_back(contact);
      contact->SetEnabled(false);
      return;
    }
  }
  _began.push_back(std::move(e));
}

void ContactRules::EndContact(b2Contact* contact) { std::erase(_passing, contact); }

void ContactRules::PreSolve(b2Contact* contact, const b2Manifold*) {
  // Box2D enables every contact again at each step.
  if (!_passing.empty() && IsPassing(contact)) contact->SetEnabled(false);
}

bool ContactRules::ShouldCollide(b2Fixture* fa, b2Fixture* fb) {
  if (!b2ContactFilter::ShouldCollide(fa, fb)) return false;
  ColliderRecord* ca = RecordOf(fa);
  ColliderRecord* cb = RecordOf(fb);
  if (!ca || !cb) return true;
  // Colliders of one body never meet (a trigger's stand-in is a body of its own), nor do the
  // body-less colliders of one object tree (a platform and the trigger areas on it).
  if (ca->attached || cb->attached) return ca->attached != cb->attached;
  return ca->collider->gameObject() != cb->collider->gameObject() && RootOf(*ca) != RootOf(*cb);
}

}  // namespace eng::detail
