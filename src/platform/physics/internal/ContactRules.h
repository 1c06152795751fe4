#pragma once
/// Engine-internal: how colliders meet inside a Box2D step, and what the behaviours hear of it
/// afterwards. Which pairs may touch at all; one-way platforms (a contact met from below or inside
/// passes until it ends, or until the mover is found above the top and no longer rising, when it
/// lands; one test of "from above" decides both); contact beginnings recorded during the step and
/// delivered after it, since behaviours may change the world in their handlers.
#include <box2d/box2d.h>

#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/physics/Physics.h"

namespace eng {
class Behaviour;
}  // namespace eng

namespace eng::detail {

class ContactRules final : public b2ContactListener, public b2ContactFilter {
 public:
  /// `ending` is the world's flag: once set, nothing more is delivered.
  explicit ContactRules(const bool& ending) : _ending(ending) {}

  /// The length of the step about to run (a landing allows for what a body falls in one).
  void SetStepLength(float dt) { _stepDt = dt; }
  /// Delivers the reports of the step that just ran.
  void Dispatch();

  // Box2D's callbacks, inside the step: they record, never call game code.
  void BeginContact(b2Contact* contact) override;
  void EndContact(b2Contact* contact) override;
  void PreSolve(b2Contact* contact, const b2Manifold* oldManifold) override;
  bool ShouldCollide(b2Fixture* fa, b2Fixture* fb) override;

 private:
  /// A contact that began during the step, delivered after it.
  struct Began {
    bool trigger = false;
    Ref<Collider2D> a, b;
    Ref<GameObject> bodyObjectA, bodyObjectB;
    Vector2 velocityA{}, velocityB{};
  };

  bool IsPassing(const b2Contact* c) const;
  /// The platform and mover of a solid contact with a one-way collider; false for any other.
  static bool OneWaySides(b2Contact* contact, b2Fixture*& platform, b2Fixture*& mover);
  /// Whether `mover` meets `platform` from above now.
  bool FromAbove(const b2Fixture* platform, const b2Fixture* mover) const;
  /// Queues the report of a contact's beginning.
  void Record(b2Contact* contact);

  const bool& _ending;
  float _stepDt = 1.0f / 60.0f;
  std::vector<Began> _began;
  std::vector<Began> _dispatching;
  // One-way contacts met from below (or from inside): not solid while they pass.
  // A handful at a time, so a plain list (which keeps its capacity) beats a hash set's nodes.
  std::vector<b2Contact*> _passing;
  // Handles to the behaviours a report goes to, taken before the first call (a handler may add
  // or remove components). Reports are delivered one at a time, so one list serves them all.
  std::vector<Ref<Behaviour>> _receivers;
};

}  // namespace eng::detail
