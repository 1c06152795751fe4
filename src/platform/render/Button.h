#pragma once
/// A button: click listeners from scene data (an operation of a component, by name, with an
/// optional argument) and listeners added by code are kept apart, so code removes only its own.
/// A listener added by code names its owner (the object that added it, usually a component); once
/// the owner is gone the listener is skipped and dropped, so it never calls into a dead object.
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Fields.h"
#include "platform/core/GameObject.h"

namespace eng {

/// A listener kept in scene data: call `op` on `target` with `arg`.
struct PersistentCall {
  Ref<Component> target;
  std::string op;
  OpArg arg;
  void RemapRefs(const Remap& r) {
    r.Apply(target);
    arg.RemapRefs(r);
  }
};

/// A scene-data listener calling `op` on `target`, with `arg` when given: the operation must be
/// declared by the target's class and the argument must suit it, or it does not compile.
/// `button->onClick.persistent.push_back(eng::CallTo(*panel, EndPanel::restartOp));`
template <class C, auto Method, class... A>
  requires std::derived_from<C, typename Operation<Method>::Class> && (sizeof...(A) == 0 ||
           (sizeof...(A) == 1 && !std::is_void_v<typename Operation<Method>::Arg> &&
            (detail::StoresAs<A, typename Operation<Method>::Arg> && ...)))
PersistentCall CallTo(C& target, const Operation<Method>& op, A&&... arg) {
  PersistentCall call{Ref<Component>(&target), op.name, {}};
  if constexpr (sizeof...(A) == 1)
    call.arg = (detail::ToOpArg<typename Operation<Method>::Arg>(std::forward<A>(arg)), ...);
  return call;
}

class ClickEvent {
 public:
  using ListenerId = uint32_t;
  /// Adds a listener from code on behalf of `owner`; returns an id for RemoveListener (0, with a
  /// log line, when there is no owner).
  ListenerId AddListener(const Object* owner, std::function<void()> listener);
  void RemoveListener(ListenerId id);
  /// Removes every listener added by code; scene-data listeners stay.
  void RemoveAllListeners();
  /// Listeners added by code (those of owners gone since the last click included).
  size_t listenerCount() const { return _listeners.size(); }
  /// Calls the scene-data listeners, then those added by code whose owner is still alive, in order.
  void Invoke();

  std::vector<PersistentCall> persistent;
  void RemapRefs(const Remap& r) {
    for (auto& p : persistent) p.RemapRefs(r);
  }

 private:
  struct Listener {
    ListenerId id;
    ObjectId owner;
    std::function<void()> fn;
  };
  void DropOrphans();
  std::vector<Listener> _listeners;
  ListenerId _next = 1;
};

class Button final : public Component {
  ENG_COMPONENT(Button)
 public:
  /// A disabled button ignores presses (and draws dimmed).
  bool interactable = true;
  ClickEvent onClick;
  /// What a press does: calls the listeners when interactable.
  void Click();

  // Copies carry scene-data listeners only; listeners added by code stay with their button.
  void Fields(FieldVisitor& v) override;
};

}  // namespace eng
