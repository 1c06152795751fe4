/*
 * Runs a button's click: first the persistent calls by operation name, then the code listeners,
 * unless the button is not interactable or not active and enabled.
 */
#include "Button.h"

#include <algorithm>

namespace eng {

ClickEvent::ListenerId ClickEvent::AddListener(std::function<void()> listener) {
  const ListenerId id = _next++;
  _listeners.push_back({id, std::move(listener)});
  return id;
}

void ClickEvent::RemoveListener(ListenerId id) {
  std::erase_if(_listeners, [id](const Listener& l) { return l.id == id; });
}

void ClickEvent::RemoveAllListeners() { _listeners.clear(); }

void ClickEvent::Invoke() {
  // Snapshots: a listener that adds or removes listeners changes the next click, not this one.
  const std::vector<PersistentCall> calls = persistent;
  for (const PersistentCall& call : calls)
    if (Component* target = call.target.Get()) CallOp(*target, call.op, call.arg);
  // Copied after the persistent calls have run, so a listener that one of those adds or removes
  // already counts in this click.
  const std::vector<Listener> listeners = _listeners;
  for (const Listener& l : listeners)
    if (l.fn) l.fn();
}

void Button::Click() {
  if (!interactable || !isActiveAndEnabled()) return;
  onClick.Invoke();
}

void Button::Fields(FieldVisitor& v) {
  v("interactable", interactable);
  v("onClick", onClick.persistent);
}

}  // namespace eng
