#include "platform/physics/internal/ContactRules.h"

#include <algorithm>
#include <utility>

#include "platform/core/Behaviour.h"
#include "platform/physics/internal/PhysicsInternal.h"

namespace eng::detail {

namespace {

// How far below a one-way platform's top a mover's lowest point may have been and still count as
// above it: Box2D's own position tolerance, which also absorbs float rounding high up the world.
constexpr float kAboveTolerance = b2_linearSlop;

/// The bounds of a fixture's shape as drawn, without the skin Box2D adds around polygons.
b2AABB ShapeBounds(const b2Fixture* f) {
  const b2Shape* shape = f->GetShape();
  b2AABB box;
  shape->ComputeAABB(&box, f->GetBody()->GetTransform(), 0);
  if (shape->GetType() == b2Shape::e_polygon) {
    b2Vec2 skin(shape->m_radius, shape->m_radius);
    box.lowerBound += skin;
    box.upperBound -= skin;
  }
  return box;
}

const Transform* RootOf(const ColliderRecord& c) {
  const Transform* t = c.transform;
  while (t->parent()) t = t->parent();
  return t;
}

/// Calls `call(behaviour, ownCollider, otherCollider)` on every active, enabled behaviour of
/// `target`, as long as both colliders stay usable; `receivers` is the list to take them into.
template <class F>
void Deliver(std::vector<Ref<Behaviour>>& receivers, const Ref<GameObject>& target, const Ref<Collider2D>& own,
             const Ref<Collider2D>& other, F&& call) {
  GameObject* go = target.Get();
  if (!go || !go->activeInHierarchy()) return;
  receivers.clear();
  for (auto& component : go->components())
    if (auto* b = AsBehaviour(component.get())) receivers.emplace_back(b);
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

bool ContactRules::OneWaySides(b2Contact* contact, b2Fixture*& platform, b2Fixture*& mover) {
  b2Fixture* fa = contact->GetFixtureA();
  b2Fixture* fb = contact->GetFixtureB();
  ColliderRecord* ca = RecordOf(fa);
  ColliderRecord* cb = RecordOf(fb);
  if (!ca || !cb || fa->IsSensor() || fb->IsSensor()) return false;
  bool oneWayA = ca->collider->oneWay, oneWayB = cb->collider->oneWay;
  if (!oneWayA && !oneWayB) return false;
  // The platform is the one-way side (the non-dynamic one if both are).
  bool platformIsA = oneWayA && (!oneWayB || fa->GetBody()->GetType() != b2_dynamicBody);
  platform = platformIsA ? fa : fb;
  mover = platformIsA ? fb : fa;
  return true;
}

bool ContactRules::FromAbove(const b2Fixture* platform, const b2Fixture* mover) const {
  // The one test of "from above", made when the contact begins and again at every step while it
  // passes: the mover does not rise relative to the platform, and its lowest point was at or above
  // the platform's top before the step that brought it here. Box2D moves a body by its velocity
  // after the step, so that point is `bottom - vy * dt` (the highest point of a jump, when it has
  // just turned). So a foot that cleared the top, by however little, lands even when the contact
  // began on the way up within Box2D's margin; one that stayed below the top falls back through,
  // and one that stalls inside is never pushed up onto it.
  float vy = mover->GetBody()->GetLinearVelocity().y - platform->GetBody()->GetLinearVelocity().y;
  if (vy > 0) return false;
  float bottom = ShapeBounds(mover).lowerBound.y;
  float top = ShapeBounds(platform).upperBound.y;
  return bottom - vy * _stepDt >= top - kAboveTolerance;
}

void ContactRules::Record(b2Contact* contact) {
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
  _began.push_back(std::move(e));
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
      Deliver(_receivers, objectA, e.a, e.b, enter);
      Deliver(_receivers, objectB, e.b, e.a, enter);
    } else {
      Deliver(_receivers, e.bodyObjectA, e.a, e.b, [&e](Behaviour& b, Collider2D& mine, Collider2D& theirs) {
        Collision2D collision{&theirs, &mine, e.bodyObjectB.Get(), e.velocityB - e.velocityA};
        b.OnCollisionEnter2D(collision);
      });
      Deliver(_receivers, e.bodyObjectB, e.b, e.a, [&e](Behaviour& b, Collider2D& mine, Collider2D& theirs) {
        Collision2D collision{&theirs, &mine, e.bodyObjectA.Get(), e.velocityA - e.velocityB};
        b.OnCollisionEnter2D(collision);
      });
    }
  }
  _dispatching.clear();
}

void ContactRules::BeginContact(b2Contact* contact) {
  b2Fixture *platform, *mover;
  if (OneWaySides(contact, platform, mover) && !FromAbove(platform, mover)) {
    // Met from below or from inside: it passes, until it ends or turns into a landing.
    if (!IsPassing(contact)) _passing.push_back(contact);
    contact->SetEnabled(false);
    return;
  }
  Record(contact);
}

void ContactRules::EndContact(b2Contact* contact) { std::erase(_passing, contact); }

void ContactRules::PreSolve(b2Contact* contact, const b2Manifold*) {
  if (_passing.empty() || !IsPassing(contact)) return;
  // A passing mover that has turned above the top lands now: the contact becomes solid and is
  // reported as the collision's beginning, once. Otherwise it stays disabled (Box2D enables every
  // contact again at each step).
  b2Fixture *platform, *mover;
  if (OneWaySides(contact, platform, mover) && FromAbove(platform, mover)) {
    std::erase(_passing, contact);
    Record(contact);
    return;
  }
  contact->SetEnabled(false);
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
