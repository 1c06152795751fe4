#include "platform/render/Button.h"

#include <algorithm>

#include "platform/core/Log.h"

namespace eng {

ClickEvent::ListenerId ClickEvent::AddListener(const Object* owner, std::function<void()> listener) {
  ENG_CHECK(owner, "ui", "", "a click listener added by code needs an owner; not added", 0);
  DropOrphans();
  const ListenerId id = _next++;
  _listeners.push_back({id, owner->Id(), std::move(listener)});
  return id;
}

void ClickEvent::DropOrphans() {
  std::erase_if(_listeners, [](const Listener& l) { return Resolve(l.owner) == nullptr; });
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
  const std::vector<Listener> listeners = _listeners;
  bool orphans = false;
  for (const Listener& l : listeners) {
    // Checked before each call: an earlier listener may have freed this one's owner.
    if (Resolve(l.owner) == nullptr) {
      orphans = true;
      continue;
    }
    if (l.fn) l.fn();
  }
  if (orphans) DropOrphans();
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
