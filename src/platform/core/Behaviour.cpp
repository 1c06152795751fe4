/*
 * Routines and delayed calls belong to the scene, filed under the behaviour that asked, so these
 * methods hand over to it and do nothing while there is no scene.
 */
#include "platform/core/Behaviour.h"

#include "platform/core/Log.h"
#include "platform/core/Scene.h"

namespace eng {

RoutineId Behaviour::StartCoroutine(Routine routine) {
  if (!scene()) return {};
  return scene()->StartRoutine(this, std::move(routine));
}

void Behaviour::StopCoroutine(RoutineId id) {
  if (scene() && id) scene()->StopRoutine(id.value);
}

void Behaviour::StopAllCoroutines() {
  if (scene()) scene()->StopRoutinesOf(this);
}

void Behaviour::Invoke(std::string_view op, float delay) {
  // Looked up before the scene is asked, so a misspelt name shows here and not after the delay.
  OpThunk thunk = FindOp(*this, op);
  ENG_CHECK(thunk, "time", gameObject() ? std::string_view(gameObject()->name) : std::string_view(),
            std::string(TypeName()) + " has no operation \"" + std::string(op) + "\" to invoke");
  if (scene()) scene()->AddInvoke(this, thunk, delay);
}

void Behaviour::CancelInvoke() {
  if (scene()) scene()->CancelInvokes(this);
}


}  // namespace eng
