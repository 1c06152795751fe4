/*
 * Asks the replay system on each late update whether a record plays and, when the answer changes,
 * zeroes the alphas of the UI elements under this object or puts the saved ones back.
 */
#include "frontend/HiddenWhileWatching.h"

#include "frontend/ReplayControl.h"
#include "platform/core/Engine.h"

void HiddenWhileWatching::LateUpdate() {
  const ReplayControl* replays = engine().system<ReplayControl>();
  // A scene without a replay system counts as not watching.
  Hide(replays && replays->watching());
}

void HiddenWhileWatching::OnDestroy() { Hide(false); }

void HiddenWhileWatching::Hide(bool hide) {
  // Without this return, a second hide would save the zeroed alphas as the ones to restore.
  if (hide == _hidden) return;
  _hidden = hide;
  if (!hide) {
    for (auto& [ref, alpha] : _alphas)
      if (eng::UiElement* e = ref.Get()) e->tint.a = alpha;
    _alphas.clear();
    return;
  }
  std::vector<eng::Transform*> todo{transform()};
  while (!todo.empty()) {
    eng::Transform* t = todo.back();
    todo.pop_back();
    std::vector<eng::UiElement*> elements;
    t->gameObject()->GetComponents(elements);
    for (eng::UiElement* e : elements) {
      _alphas.emplace_back(e, e->tint.a);
      e->tint.a = 0;
    }
    for (eng::Transform* c : t->children()) todo.push_back(c);
  }
}
