#pragma once
/// Game objects, their transforms and components.
///
/// Life cycle of a component: Awake once, when its object is first active in the hierarchy (or at
/// once when it is added to an active object); OnEnable each time it becomes enabled on an active
/// object; OnDisable when that ends; OnDestroy when its object is destroyed (only if it was awoken).
/// While a scene is being built, or a copy of a template is being made, none of these run until the
/// whole tree is in place, so a component always sees its scene data already set.
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "platform/core/Fields.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace eng {

class Context;
class Engine;
class FrameEvents;
class GameObject;
class Input;
class Random;
class Screen;
class Time;
class Transform;
class Scene;
struct Services;

/// Names a component class: one address per class for the whole program, so telling a class is
/// one compare (a type_info compare falls back on comparing the mangled names on a miss).
using ComponentTypeId = const void*;
template <class T>
struct ComponentType {
  static constexpr char tag = 0;
  static constexpr ComponentTypeId id() { return &tag; }
};

/// Base of everything attached to a game object.
class Component : public Object {
 public:
  Component() = default;
  ~Component() override = default;

  GameObject* gameObject() const { return _gameObject; }
  Transform* transform() const;
  /// The scene the component's object lives in.
  Scene* scene() const;
  /// The engine running that scene, and its outside services (the stored settings, the address
  /// opener, ...): `services().store->Get(keys::LangId)`. For components on an object.
  Engine& engine() const;
  Services& services() const;
  /// What the engine keeps for its game: `context()` (the clock, input state, random source, ...).
  Context& context() const;
  /// Parts of the context: the clock (`time().deltaTime()`), the player's input, the random
  /// source, the logical screen and this frame's events.
  Time& time() const;
  Input& input() const;
  Random& random() const;
  Screen& screen() const;
  FrameEvents& frameEvents() const;

  bool enabled() const { return _enabled; }
  void SetEnabled(bool enabled);
  /// A Behaviour (receives the per-frame hooks).
  bool isBehaviour() const { return _isBehaviour; }
  /// Enabled, on an object that is active in the hierarchy.
  bool isActiveAndEnabled() const;

  /// The class name (for logs and debugging).
  virtual const char* TypeName() const = 0;
  /// The exact class, as ComponentType<Class>::id().
  virtual ComponentTypeId TypeId() const = 0;
  /// A default-constructed component of the same class (cloning).
  virtual std::unique_ptr<Component> NewEmpty() const = 0;
  /// Declares the component's scene data and named operations.
  virtual void Fields(FieldVisitor&) {}

  /// Called once after the object was added to its object, before any other hook.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}

 protected:
  /// Called when the component's object is copied, after the fields were copied (engine components
  /// that hold more than declared fields copy it here).
  virtual void CopyFrom(const Component&, const Remap&) {}

 private:
  friend class GameObject;
  friend class Scene;
  friend class Behaviour;
  GameObject* _gameObject = nullptr;
  bool _isBehaviour = false;  // set by Behaviour: the engine tells them apart without a cast
  bool _enabled = true;
  bool _awoken = false;
  bool _enableCalled = false;
  bool _destroyQueued = false;
};

/// Declares TypeName and NewEmpty for a component class.
#define ENG_COMPONENT(Class)                                                              \
 public:                                                                                 \
  const char* TypeName() const override { return #Class; }                               \
  ::eng::ComponentTypeId TypeId() const override { return ::eng::ComponentType<Class>::id(); } \
  std::unique_ptr<::eng::Component> NewEmpty() const override { return std::make_unique<Class>(); } \
                                                                                          \
 private:

/// Position, scale and rotation of an object, relative to its parent.
class Transform final : public Component {
  ENG_COMPONENT(Transform)
 public:
  Vector3 localPosition() const { return _localPosition; }
  Vector3 localScale() const { return _localScale; }
  /// Rotation about the z axis, degrees.
  float localRotation() const { return _localRotation; }
  void SetLocalPosition(Vector3 p);
  void SetLocalScale(Vector3 s);
  void SetLocalRotation(float degrees);

  /// World position.
  Vector3 position() const;
  void SetPosition(Vector3 world);
  /// Moves by `delta` in world space.
  void Translate(Vector3 delta) { SetPosition(position() + delta); }
  /// World scale (the product of the local scales up the chain; no shear).
  Vector3 lossyScale() const;
  /// World rotation about z, degrees.
  float rotation() const;

  Vector3 TransformPoint(Vector3 local) const;
  Vector3 InverseTransformPoint(Vector3 world) const;

  Transform* parent() const { return _parent; }
  /// Re-parents; keeps the world placement when `worldPositionStays`, else the local one. Refused,
  /// with a log line, under itself or one of its descendants.
  void SetParent(Transform* parent, bool worldPositionStays = true);
  /// This transform is `t` or one of its parents.
  bool IsAncestorOf(const Transform* t) const;
  using ChildList = std::vector<Transform*, KeptAllocator<Transform*>>;
  const ChildList& children() const { return _children; }
  Transform* Find(std::string_view childName) const;

  /// Increases whenever this transform or one of its parents moves (physics sync).
  uint32_t version() const { return _version; }
  /// Increases whenever any transform of the calling thread changes parent (caches of "the nearest
  /// X above" use it).
  static uint32_t hierarchyEpoch();

  void Fields(FieldVisitor& v) override;

 private:
  friend class GameObject;
  friend class Scene;
  void Touch();
  Vector3 _localPosition{};
  Vector3 _localScale{1, 1, 1};
  float _localRotation = 0;
  Transform* _parent = nullptr;
  ChildList _children;
  uint32_t _version = 1;
};

class GameObject final : public Object {
 public:
  /// Objects are made by Scene::CreateObject or by copying a template.
  GameObject(Scene* scene, std::string name);
  ~GameObject() override;

  std::string name;
  std::string tag;

  Transform* transform() const { return _transform; }
  Scene* scene() const { return _scene; }

  bool activeSelf() const { return _activeSelf; }
  bool activeInHierarchy() const { return _activeInHierarchy; }
  /// Activates or deactivates the object. Deactivation stops the timed routines of its behaviours
  /// (and of its children's); they never resume.
  void SetActive(bool active);
  /// Queued for destruction at the end of the frame.
  bool destroyQueued() const { return _destroyQueued; }
  /// Increases whenever any object of the calling thread is activated or deactivated, made under a
  /// parent, re-parented or taken out of its parent at destruction: what a layout of children
  /// depends on besides sizes.
  static uint32_t structureEpoch();
  /// Bumps structureEpoch (engine code that changes the tree).
  static void TouchStructure();

  template <class T, class... Args>
  T* AddComponent(Args&&... args) {
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = c.get();
    Attach(std::move(c));
    return raw;
  }
  template <class T>
  T* GetComponent() const {
    for (auto& c : _components)
      if (auto* t = As<T>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  T* GetComponentInChildren() const {
    if (auto* t = GetComponent<T>()) return t;
    for (Transform* child : _transform->children())
      if (auto* t = child->gameObject()->GetComponentInChildren<T>()) return t;
    return nullptr;
  }
  template <class T>
  void GetComponents(std::vector<T*>& out) const {
    for (auto& c : _components)
      if (auto* t = As<T>(c.get())) out.push_back(t);
  }
  using ComponentList = std::vector<std::unique_ptr<Component>, KeptAllocator<std::unique_ptr<Component>>>;
  const ComponentList& components() const { return _components; }

  /// Sets the object and every descendant as a template (never awoken, never updated).
  bool isTemplate() const { return _isTemplate; }

  /// `c` as a T, or null. A final class is told by its exact type, one compare where a
  /// dynamic_cast walks the class tree: the lookups of a frame (layout, contacts, the bot) are many.
  template <class T>
  static T* As(Component* c) {
    if constexpr (std::is_final_v<T>) {
      return c->TypeId() == ComponentType<T>::id() ? static_cast<T*>(c) : nullptr;
    } else {
      return dynamic_cast<T*>(c);
    }
  }

 private:
  friend class Scene;
  friend class Component;
  friend class Transform;
  void Attach(std::unique_ptr<Component> c);
  /// Brings the life cycle of this subtree in line with the hierarchy's active state.
  void RefreshHierarchy(bool parentActive);
  void ActivateComponents();
  void DeactivateComponents();

  Scene* _scene;
  Transform* _transform = nullptr;
  ComponentList _components;
  bool _activeSelf = true;
  bool _activeInHierarchy = false;
  bool _destroyQueued = false;
  bool _isTemplate = false;
};

inline bool Component::isActiveAndEnabled() const {
  return _enabled && _gameObject && _gameObject->activeInHierarchy();
}

}  // namespace eng
