/*
 * Keeps a component's hooks in step with its object's place and active state, and works out world
 * placement from local values. World position, scale and rotation are not stored: each read walks
 * up the parent chain. SetActive and SetParent both end in RefreshHierarchy, which carries a
 * changed active state down the tree and lets each object wake or disable its components. The
 * per-component flags pair OnEnable with OnDisable, and while the scene is building only flags
 * change and no hooks run.
 */
#include "platform/core/GameObject.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Behaviour.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"

namespace eng {

// ---- Component ------------------------------------------------------------------------------

Transform* Component::transform() const { return _gameObject ? _gameObject->transform() : nullptr; }
Scene* Component::scene() const { return _gameObject ? _gameObject->scene() : nullptr; }


// On an inactive object or in a scene being built only the flag is stored; ActivateComponents
// reads it later. `_enableCalled` records that OnEnable ran, so OnDisable never comes without it.
void Component::SetEnabled(bool enabled) {
  if (_enabled == enabled) return;
  _enabled = enabled;
  if (!_gameObject || !_gameObject->activeInHierarchy() || _gameObject->scene()->building()) return;
  if (enabled) {
    if (!_awoken) return;  // Awake (and OnEnable) come with the object's activation
    if (!_enableCalled) {
      _enableCalled = true;
      _gameObject->scene()->Enlist(this);
      OnEnable();
      if (auto* b = AsBehaviour(this)) _gameObject->scene()->QueueStart(b);
    }
  } else if (_enableCalled) {
    _enableCalled = false;
    _gameObject->scene()->Delist(this);
    OnDisable();
  }
}

// ---- Transform ------------------------------------------------------------------------------

namespace {
// Positive degrees turn x toward y: (1, 0) by 90 gives (0, 1). z passes through.
Vector3 Rotate(Vector3 v, float degrees) {
  if (degrees == 0) return v;
  float r = degrees * 3.14159265358979f / 180.0f;
  float c = std::cos(r), s = std::sin(r);
  return {v.x * c - v.y * s, v.x * s + v.y * c, v.z};
}
// An axis scaled to zero cannot be inverted, so it gives 0 instead of an infinity or NaN that
// would spread into positions.
float SafeDiv(float a, float b) { return b == 0 ? 0 : a / b; }
}  // namespace

// Children's world placement depends on this transform, so the whole subtree is marked; the cost
// grows with its size.
void Transform::Touch() {
  _version++;
  for (Transform* child : _children) child->Touch();
}

void Transform::SetLocalPosition(Vector3 p) {
  _localPosition = p;
  Touch();
}
void Transform::SetLocalScale(Vector3 s) {
  _localScale = s;
  Touch();
}
void Transform::SetLocalRotation(float degrees) {
  _localRotation = degrees;
  Touch();
}

Vector3 Transform::position() const { return _parent ? _parent->TransformPoint(_localPosition) : _localPosition; }

void Transform::SetPosition(Vector3 world) {
  _localPosition = _parent ? _parent->InverseTransformPoint(world) : world;
  Touch();
}

Vector3 Transform::lossyScale() const {
  if (!_parent) return _localScale;
  Vector3 p = _parent->lossyScale();
  return {p.x * _localScale.x, p.y * _localScale.y, p.z * _localScale.z};
}

float Transform::rotation() const { return _parent ? _parent->rotation() + _localRotation : _localRotation; }

// Scale first, then rotate, then offset. At position (10, 0) with scale 2 and rotation 90, local
// (1, 0) becomes (2, 0), then (0, 2), then (10, 2).
Vector3 Transform::TransformPoint(Vector3 local) const {
  Vector3 s = lossyScale();
  return position() + Rotate({local.x * s.x, local.y * s.y, local.z * s.z}, rotation());
}

// Undoes TransformPoint in reverse order: (10, 2) less (10, 0) is (0, 2), turned by -90 is (2, 0),
// divided by 2 is (1, 0).
Vector3 Transform::InverseTransformPoint(Vector3 world) const {
  Vector3 s = lossyScale();
  Vector3 d = Rotate(world - position(), -rotation());
  return {SafeDiv(d.x, s.x), SafeDiv(d.y, s.y), SafeDiv(d.z, s.z)};
}

namespace {
// The tree is made of the thread's objects (see Object.h), so its counts are the thread's too.
thread_local uint32_t tHierarchyEpoch = 1;
}  // namespace

uint32_t Transform::hierarchyEpoch() { return tHierarchyEpoch; }

namespace {
thread_local uint32_t tStructureEpoch = 1;
}
uint32_t GameObject::structureEpoch() { return tStructureEpoch; }
void GameObject::TouchStructure() { tStructureEpoch++; }

bool Transform::IsAncestorOf(const Transform* t) const {
  for (; t; t = t->_parent)
    if (t == this) return true;
  return false;
}

// A null parent makes this a root. The new child goes last in the parent's list.
void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  if (parent == _parent) return;
  // Under itself or one of its own children the hierarchy would become a loop.
  ENG_CHECK(!IsAncestorOf(parent), "object", gameObject()->name,
            "cannot put an object under " +
                (parent == this ? std::string("itself") : "its own descendant \"" + parent->gameObject()->name + "\"") +
                "; its parent stays as it was");
  tHierarchyEpoch++;
  tStructureEpoch++;
  // Read before the relinking below, since these getters walk the old parent chain.
  Vector3 worldPos = position();
  Vector3 worldScale = lossyScale();
  float worldRot = rotation();
  if (_parent) {
    auto& siblings = _parent->_children;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  }
  _parent = parent;
  if (parent) parent->_children.push_back(this);
  if (worldPositionStays) {
    if (parent) {
      // Local values that give the same world ones: world scale 6 under a parent of scale 2
      // becomes 3, world rotation 30 under 90 becomes -60.
      Vector3 ps = parent->lossyScale();
      _localScale = {SafeDiv(worldScale.x, ps.x), SafeDiv(worldScale.y, ps.y), SafeDiv(worldScale.z, ps.z)};
      _localRotation = worldRot - parent->rotation();
      _localPosition = parent->InverseTransformPoint(worldPos);
    } else {
      _localScale = worldScale;
      _localRotation = worldRot;
      _localPosition = worldPos;
    }
  }
  Touch();
  GameObject* go = gameObject();
  // Comes last, so that hooks it runs see the new parent and placement. A root counts as under an
  // active parent.
  go->RefreshHierarchy(parent ? parent->gameObject()->activeInHierarchy() : true);
}

// Looks at direct children only; the first match in child order wins.
Transform* Transform::Find(std::string_view childName) const {
  for (Transform* child : _children)
    if (child->gameObject()->name == childName) return child;
  return nullptr;
}

void Transform::Fields(FieldVisitor& v) {
  v("localPosition", _localPosition);
  v("localScale", _localScale);
  v("localRotation", _localRotation);
}

// ---- GameObject -----------------------------------------------------------------------------

GameObject::GameObject(Scene* scene, std::string objectName) : name(std::move(objectName)), _scene(scene) {
  // Placed directly rather than through Attach, so the transform is always component 0, which the
  // destructor relies on.
  auto t = std::make_unique<Transform>();
  t->_gameObject = this;
  _transform = t.get();
  _components.push_back(std::move(t));
}

GameObject::~GameObject() {
  // Components go first (newest first), the transform last, so a component's destructor may still
  // look at its transform.
  while (_components.size() > 1) _components.pop_back();
}

void GameObject::Attach(std::unique_ptr<Component> c) {
  c->_gameObject = this;
  Component* raw = c.get();
  _components.push_back(std::move(c));
  if (_activeInHierarchy && !_scene->building()) {
    raw->_awoken = true;
    _scene->RegisterAwake(raw);
    raw->Awake();
    // Awake may have disabled the component or deactivated the object, so both are asked again. If
    // it switched the component off and on, SetEnabled has already run OnEnable, and
    // `_enableCalled` prevents a second call.
    if (raw->_enabled && !raw->_enableCalled && _activeInHierarchy) {
      raw->_enableCalled = true;
      _scene->Enlist(raw);
      raw->OnEnable();
      if (auto* b = AsBehaviour(raw)) _scene->QueueStart(b);
    }
  }
}

void GameObject::SetActive(bool active) {
  if (_activeSelf == active) return;
  _activeSelf = active;
  tStructureEpoch++;
  Transform* p = _transform->parent();
  RefreshHierarchy(p ? p->gameObject()->activeInHierarchy() : true);
}

// An unchanged state ends the walk here, as the children already follow it. The new state is
// stored before the hooks run, so they read the current one.
void GameObject::RefreshHierarchy(bool parentActive) {
  bool now = parentActive && _activeSelf;
  if (now == _activeInHierarchy) return;
  _activeInHierarchy = now;
  if (!_scene->building()) {
    if (now)
      ActivateComponents();
    else
      DeactivateComponents();
  }
  // A hook above may have changed the state again; children follow what holds now.
  size_t count = _transform->children().size();
  // Indexed, because hooks may add or remove children while the loop runs. Children appended
  // meanwhile lie past `count` and are not visited.
  for (size_t i = 0; i < count && i < _transform->children().size(); i++)
    _transform->children()[i]->gameObject()->RefreshHierarchy(_activeInHierarchy);
}

// A hook may add components, so the list is indexed and its size read each time. One added that
// way was already woken by Attach, and its flags make this loop pass over it.
void GameObject::ActivateComponents() {
  for (size_t i = 0; i < _components.size(); i++) {
    if (!_activeInHierarchy) return;  // deactivated by a hook
    Component* c = _components[i].get();
    if (c->_destroyQueued) continue;
    if (!c->_awoken) {
      c->_awoken = true;
      _scene->RegisterAwake(c);
      c->Awake();
    }
    if (c->_enabled && !c->_enableCalled && _activeInHierarchy) {
      c->_enableCalled = true;
      _scene->Enlist(c);
      c->OnEnable();
      if (auto* b = AsBehaviour(c)) _scene->QueueStart(b);
    }
  }
}

// Routines stop even for a disabled behaviour, while OnDisable goes only to components whose
// OnEnable ran. `_enabled` is left alone, so reactivation enables the same components again.
void GameObject::DeactivateComponents() {
  for (size_t i = 0; i < _components.size(); i++) {
    Component* c = _components[i].get();
    if (auto* b = AsBehaviour(c)) _scene->StopRoutinesOf(b);
    if (c->_enableCalled) {
      c->_enableCalled = false;
      _scene->Delist(c);
      c->OnDisable();
    }
  }
}

}  // namespace eng
