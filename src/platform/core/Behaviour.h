#pragma once
/// Base of the game's behaviour classes: the per-frame hooks, physics reports, timed routines and
/// delayed calls of operations by name.
#include <cstdint>
#include <string_view>

#include "platform/core/GameObject.h"
#include "platform/core/Routine.h"

namespace eng {

class Collider2D;
struct Collision2D;

/// Identifies a started routine so it can be stopped.
struct RoutineId {
  uint32_t value = 0;
  explicit operator bool() const { return value != 0; }
};

class Behaviour : public Component {
 public:
  Behaviour() { _isBehaviour = true; }

  /// Once, before the behaviour's first Update (or FixedUpdate), if it is enabled by then.
  virtual void Start() {}
  // A class that does not override a per-frame hook lands in these bodies once; its scene then
  // stops calling that hook on it. An override need not (and should not) call them.
  virtual void Update() { _lacks |= kLacksUpdate; }
  /// After every Update of the frame and the timed routines.
  virtual void LateUpdate() { _lacks |= kLacksLateUpdate; }
  /// Every fixed physics step, before the physics world steps.
  virtual void FixedUpdate() { _lacks |= kLacksFixedUpdate; }
  /// Another collider entered a trigger area of this object (or this object's trigger entered it).
  virtual void OnTriggerEnter2D(Collider2D&) {}
  /// A physical collision with this object began.
  virtual void OnCollisionEnter2D(Collision2D&) {}

  /// Runs `routine` up to its first wait and schedules the rest. Refused (a log line) when the
  /// object is not active.
  RoutineId StartCoroutine(Routine routine);
  void StopCoroutine(RoutineId id);
  void StopAllCoroutines();
  /// Calls the operation `op` (declared with FieldVisitor::Op) after `delay` seconds of game time.
  void Invoke(std::string_view op, float delay);
  void CancelInvoke();
  /// Calls the declared operation `op` now; false when there is none.
  bool CallOp(std::string_view op, const OpArg& arg = {}) { return eng::CallOp(*this, op, arg); }

  bool started() const { return _started; }

 private:
  friend class Scene;
  static constexpr uint8_t kLacksUpdate = 1, kLacksLateUpdate = 2, kLacksFixedUpdate = 4;
  bool _started = false;
  uint8_t _lacks = 0;        // the per-frame hooks found not to be overridden
  uint32_t _awakeOrder = 0;  // its place in the scene's order of awakening
};

/// `c` as a Behaviour, or null, without a cast's walk of the class tree.
inline Behaviour* AsBehaviour(Component* c) { return c && c->isBehaviour() ? static_cast<Behaviour*>(c) : nullptr; }

}  // namespace eng

// Behaviours reach their scene all the time; make it complete for them.
#include "platform/core/Scene.h"
