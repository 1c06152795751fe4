/*
 * Owns a scene's objects and carries them from building through the frame phases to their end. A
 * behaviour gets a number when it awakes, and the phase lists are kept sorted by it, so hooks run
 * in that order; StartPending() has to run before a phase calls a new behaviour. Routines and
 * delayed calls live in lists of their own, advanced by RunRoutines() and RunEndOfFrame().
 * Destroy() only marks and queues, and ApplyDestroys() later runs the hooks and frees the memory,
 * so pointers stay good while hooks run.
 */
#include "platform/core/Scene.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

namespace eng {

namespace {
// Waits that end within this of now count as ended (frame times are not exact in binary).
constexpr double kWakeSlack = 1e-6;
}  // namespace

// "Templates" is made inactive while `_building` is set, so whatever is created under it is
// inactive in the hierarchy too.
Scene::Scene(Engine& engine, std::string name) : _engine(engine), _name(std::move(name)) {
  _building = true;
  _templates = CreateObject("Templates");
  _templates->SetActive(false);
  _building = false;
}

Scene::~Scene() { DestroyAll(); }

// The returned pointer outlives growth of `_objects`, which holds each object through a
// unique_ptr. Without a parent the object counts as lying under an active one.
GameObject* Scene::CreateObject(std::string objectName, Transform* parent) {
  _objects.push_back(std::make_unique<GameObject>(this, std::move(objectName)));
  GameObject* go = _objects.back().get();
  if (parent) {
    go->_transform->_parent = parent;
    parent->_children.push_back(go->_transform);
    GameObject::TouchStructure();
    go->_isTemplate = parent->gameObject()->_isTemplate;
  }
  go->RefreshHierarchy(parent ? parent->gameObject()->activeInHierarchy() : true);
  return go;
}

// The mark is set on the template's root; children created under it later take it over in
// CreateObject().
GameObject* Scene::CreateTemplate(std::string templateName) {
  GameObject* go = CreateObject(std::move(templateName), _templates->transform());
  go->_isTemplate = true;
  return go;
}

namespace {

// Maps ids of the original tree to those of the copy. An id outside the tree maps to itself, so a
// field naming the template's own child ends up naming the copy's child, while one naming some
// other scene object still names that object.
struct CloneMap final : Remap {
  explicit CloneMap(std::vector<std::pair<ObjectId, ObjectId>>& p) : pairs(p) {}
  std::vector<std::pair<ObjectId, ObjectId>>& pairs;
  ObjectId Map(ObjectId id) const override {
    for (auto& [from, to] : pairs)
      if (from == id) return to;
    return id;
  }
};

}  // namespace

GameObject* Scene::Instantiate(const GameObject& original) { return Instantiate(original, original.transform()->position()); }

// Works in three passes: clone the tree with empty components, copy the fields, then wake the
// copy. Called during a build it leaves out the waking, and EndBuild() does it with the rest.
GameObject* Scene::Instantiate(const GameObject& original, Vector3 position) {
  bool wasBuilding = _building;
  _building = true;  // no hooks until the whole copy is in place
  // The lists of a copy are kept for the next one: copying a template allocates only the copy.
  _clonePairs.clear();
  _cloneComponents.clear();
  CloneMap map(_clonePairs);
  std::vector<std::pair<Component*, Component*>>& components = _cloneComponents;

  struct Cloner {
    Scene& scene;
    CloneMap& map;
    std::vector<std::pair<Component*, Component*>>& components;
    GameObject* Clone(const GameObject& src, Transform* parent) {
      GameObject* go = scene.CreateObject(src.name, parent);
      go->tag = src.tag;
      go->_activeSelf = src._activeSelf;
      Transform* t = go->_transform;
      t->_localPosition = src._transform->_localPosition;
      t->_localScale = src._transform->_localScale;
      t->_localRotation = src._transform->_localRotation;
      map.pairs.emplace_back(src.Id(), go->Id());
      map.pairs.emplace_back(src._transform->Id(), t->Id());
      go->_components.reserve(src._components.size());
      // Starts at 1 because the first component is the Transform, which CreateObject() has made
      // already and whose values are copied above.
      for (size_t i = 1; i < src._components.size(); i++) {
        const Component* sc = src._components[i].get();
        if (sc->_destroyQueued) continue;
        std::unique_ptr<Component> dc = sc->NewEmpty();
        dc->_gameObject = go;
        dc->_enabled = sc->_enabled;
        map.pairs.emplace_back(sc->Id(), dc->Id());
        components.emplace_back(const_cast<Component*>(sc), dc.get());
        go->_components.push_back(std::move(dc));
      }
      for (Transform* child : src._transform->children()) Clone(*child->gameObject(), t);
      return go;
    }
  } cloner{*this, map, components};

  GameObject* root = cloner.Clone(original, nullptr);
  // Fields are copied only once the whole tree exists, because a field may refer to an object
  // cloned later and its id must already be in the map.
  for (auto& [src, dst] : components) {
    std::vector<FieldRef>& from = _fieldsFrom;
    std::vector<FieldRef>& to = _fieldsTo;
    ListFields(*src, from);
    ListFields(*dst, to);
    for (size_t i = 0; i < from.size() && i < to.size(); i++) to[i].copy(to[i].ptr, from[i].ptr, &map);
    dst->CopyFrom(*src, map);
  }
  // The copy's root has no parent, so its local position is also its place in the scene.
  root->_transform->_localPosition = position;
  root->_transform->Touch();
  _building = wasBuilding;

  // Bring the copy to life, parents before children, in creation order.
  root->_activeInHierarchy = false;
  auto wake = [&](auto& self, GameObject* go, bool parentActive) -> void {
    go->_activeInHierarchy = parentActive && go->_activeSelf;
    if (go->_activeInHierarchy && !_building) go->ActivateComponents();
    for (size_t i = 0; i < go->_transform->children().size(); i++)
      self(self, go->_transform->children()[i]->gameObject(), go->_activeInHierarchy);
  };
  // By now the shared clone lists are no longer read, so a hook woken here may itself call
  // Instantiate().
  wake(wake, root, true);
  return root;
}

// Marks and queues only: the object stays findable and keeps its hooks until ApplyDestroys(). Null
// or a second call does nothing.
void Scene::Destroy(GameObject* object) {
  if (!object || object->_destroyQueued) return;
  object->_destroyQueued = true;
  _destroyQueue.push_back(object);
}

// Destroying a Transform destroys its whole object; other components are queued alone.
void Scene::Destroy(Component* component) {
  if (!component || component->_destroyQueued) return;
  if (dynamic_cast<Transform*>(component)) {
    Destroy(component->gameObject());
    return;
  }
  component->_destroyQueued = true;
  _componentDestroyQueue.push_back(component);
}

// Gives the first match in creation order. Inactive objects, and so templates, are passed over.
GameObject* Scene::Find(std::string_view objectName) const {
  for (auto& o : _objects)
    if (o->_activeInHierarchy && o->name == objectName) return o.get();
  return nullptr;
}

GameObject* Scene::FindWithTag(std::string_view tag) const {
  for (auto& o : _objects)
    if (o->_activeInHierarchy && o->tag == tag) return o.get();
  return nullptr;
}

void Scene::FindGameObjectsWithTag(std::string_view tag, std::vector<GameObject*>& out) const {
  for (auto& o : _objects)
    if (o->_activeInHierarchy && o->tag == tag) out.push_back(o.get());
}

int Scene::CountActiveWithTag(std::string_view tag) const {
  int n = 0;
  for (auto& o : _objects)
    if (o->_activeInHierarchy && o->tag == tag) n++;
  return n;
}

void Scene::EndBuild() {
  _building = false;
  // Every object that is active in the hierarchy comes to life, in creation order.
  for (size_t i = 0; i < _objects.size(); i++) {
    GameObject* go = _objects[i].get();
    if (go->_activeInHierarchy && !go->_destroyQueued) go->ActivateComponents();
  }
}

void Scene::AddModule(std::unique_ptr<SceneModule> module) { _modules.push_back(std::move(module)); }

void Scene::RegisterAwake(Component* c) {
  if (auto* b = AsBehaviour(c)) {
    b->_awakeOrder = _nextAwakeOrder++;
    _behaviours.push_back(b);
  }
}

bool Scene::ByAwakeOrder(const Behaviour* a, const Behaviour* b) { return a->_awakeOrder < b->_awakeOrder; }

// Puts the behaviour into the list of each phase it does not lack, at the place its awake order
// gives. RegisterAwake() must have numbered it before, since the binary search relies on that
// order; a second call finds it there and changes nothing.
void Scene::Enlist(Component* c) {
  Behaviour* b = AsBehaviour(c);
  if (!b) return;
  for (int p = 0; p < kPhases; p++) {
    if (b->_lacks & PhaseBit(p)) continue;
    std::vector<Behaviour*>& list = _phases[p];
    auto at = std::lower_bound(list.begin(), list.end(), b, ByAwakeOrder);
    if (at != list.end() && *at == b) continue;
    list.insert(at, b);
    _phaseChanges[p]++;
  }
}

void Scene::Delist(Component* c) {
  Behaviour* b = AsBehaviour(c);
  if (!b) return;
  for (int p = 0; p < kPhases; p++) Delist(b, p);
}

void Scene::Delist(Behaviour* b, int phase) {
  std::vector<Behaviour*>& list = _phases[phase];
  auto at = std::lower_bound(list.begin(), list.end(), b, ByAwakeOrder);
  if (at == list.end() || *at != b) return;
  list.erase(at);
  _phaseChanges[phase]++;
}

template <class Call>
void Scene::RunPhase(int phase, Call call) {
  // As a walk over every behaviour in the order they were awoken: only those awoken before it
  // began, each if started and enabled when its turn comes. The list holds the enabled ones that
  // have the hook; when a hook changes it, the walk goes on after the one it has just called.
  std::vector<Behaviour*>& list = _phases[phase];
  // Behaviours awoken by a hook during this walk get this number or a higher one, so their first
  // call comes in a later walk.
  const uint32_t limit = _nextAwakeOrder;
  const uint8_t bit = PhaseBit(phase);
  uint64_t changes = _phaseChanges[phase];
  for (size_t i = 0; i < list.size();) {
    Behaviour* b = list[i];
    const uint32_t order = b->_awakeOrder;
    if (order >= limit) break;
    if (b->_started && b->isActiveAndEnabled()) {
      call(b);
      // The bit may have been set during the call itself; the behaviour then leaves this list and
      // costs nothing in later walks.
      if (b->_lacks & bit) Delist(b, phase);
    }
    if (changes != _phaseChanges[phase]) {
      changes = _phaseChanges[phase];
      // Finds the place again by awake order, as indexes have shifted. With orders 2, 5, 7, if the
      // hook of 5 removes 2, the search gives index 1, which is 7; a plain i++ would go to index 2
      // and miss it.
      i = static_cast<size_t>(std::upper_bound(list.begin(), list.end(), order,
                                               [](uint32_t o, const Behaviour* x) { return o < x->_awakeOrder; }) -
                              list.begin());
    } else {
      i++;
    }
  }
}

void Scene::QueueStart(Behaviour* b) {
  if (!b->_started) _pendingStart.push_back(b);
}

// ---- Frame phases ---------------------------------------------------------------------------

void Scene::StartPending() {
  // Start may create objects, whose behaviours queue their own Start: run until none is left.
  for (size_t i = 0; i < _pendingStart.size(); i++) {
    Behaviour* b = _pendingStart[i];
    // A behaviour that is disabled now is dropped when the list is cleared, and starts only if it
    // is queued again. One queued twice is started once.
    if (b->_started || b->_destroyQueued || !b->isActiveAndEnabled()) continue;
    b->_started = true;
    b->Start();
  }
  _pendingStart.clear();
}

// Modules step after the FixedUpdate() hooks and within the same fixed-step bracket, so they work
// on what the hooks have just set.
void Scene::FixedStep(float dt) {
  _engine.context().time().EnterFixedStep();
  RunPhase(kFixedPhase, [](Behaviour* b) { b->FixedUpdate(); });
  for (auto& m : _modules) m->FixedStep(dt);
  _engine.context().time().LeaveFixedStep();
}

void Scene::Update() {
  RunPhase(kUpdatePhase, [](Behaviour* b) { b->Update(); });
}

void Scene::AfterUpdate() {
  for (auto& m : _modules) m->AfterUpdate();
}

void Scene::LateUpdate() {
  RunPhase(kLatePhase, [](Behaviour* b) { b->LateUpdate(); });
  for (auto& m : _modules) m->AfterLateUpdate();
}

// ---- Timed routines -------------------------------------------------------------------------

RoutineId Scene::StartRoutine(Behaviour* owner, Routine routine) {
  if (!routine) return {};
  ENG_CHECK(owner->gameObject()->activeInHierarchy(), "time", owner->gameObject()->name,
            std::string(owner->TypeName()) + " cannot start a timed routine: its object is not active", RoutineId{});
  RoutineEntry& e = _routines.emplace_back();
  // Released only after both checks: a refused routine still owns its frame and frees it on
  // return.
  e.handle = routine.Release();
  e.owner = owner;
  e.id = _nextRoutineId++;
  // Zero is skipped when the counter wraps.
  if (_nextRoutineId == 0) _nextRoutineId = 1;
  uint32_t id = e.id;
  Resume(e);
  return RoutineId{id};
}

// Runs the chain until one of its routines waits or the root ends, then frees or reschedules the
// entry. `running` stops others from freeing the frame meanwhile; they only set `dead`, which is
// acted on here after the routine has suspended.
void Scene::Resume(RoutineEntry& e) {
  Routine::promise_type& root = e.handle.promise();
  e.running = true;
  _runningDepth++;
  // Resume the innermost routine of the chain; each one that ends hands over to its parent.
  Routine::Handle h = root.leaf;
  root.wait = WaitKind::None;
  h.resume();
  // If A awaits B and B awaits C, the leaf is C. When C ends, B becomes the leaf and goes on in
  // the same frame, and A follows if B ends too. A parent that waits, or awaits a new child that
  // waits, is not done and ends the loop.
  while (!e.dead && h.done() && h.promise().parent) {
    h = h.promise().parent;
    root.leaf = h;
    root.wait = WaitKind::None;
    h.resume();
  }
  _runningDepth--;
  e.running = false;
  if (e.dead || e.handle.done()) {
    Free(e);
    return;
  }
  Schedule(e);
}

void Scene::Free(RoutineEntry& e) {
  // Destroying the root frees the children it awaits along with it.
  if (e.handle) e.handle.destroy();
  e.handle = {};
  e.dead = true;
  _routinesDirty = true;
}

// Seconds count from the current frame's time, not from the last planned wake. A routine due at
// 2.10 but resumed at 2.12 that waits another 0.1 is due at 2.22. The default case is due at once,
// which means at the next RunRoutines().
void Scene::Schedule(RoutineEntry& e) {
  auto& p = e.handle.promise();
  e.wait = p.wait;
  switch (p.wait) {
    case WaitKind::Seconds: e.wakeAt = _engine.context().time().time() + p.seconds; break;
    case WaitKind::Realtime: e.wakeAt = _engine.context().time().unscaledTime() + p.seconds; break;
    default: e.wakeAt = _engine.context().time().time(); break;
  }
}

bool Scene::Ready(RoutineEntry& e, double now, double nowUnscaled) {
  switch (e.wait) {
    // These are left to RunEndOfFrame().
    case WaitKind::EndOfFrame: return false;
    case WaitKind::Realtime: return e.wakeAt <= nowUnscaled;
    case WaitKind::Until: {
      // The predicate may stop this very routine: it counts as running until the check is over.
      auto& p = e.handle.promise();
      e.running = true;
      _runningDepth++;
      bool holds = p.until(p.untilState);
      _runningDepth--;
      e.running = false;
      if (e.dead) {
        Free(e);
        return false;
      }
      return holds;
    }
    default: return e.wakeAt <= now;
  }
}

void Scene::StopRoutine(uint32_t id) {
  for (RoutineEntry& e : _routines) {
    if (e.id != id || e.dead) continue;
    e.dead = true;
    _routinesDirty = true;
    // A routine that is running now is freed when it next suspends.
    if (!e.running) Free(e);
  }
}

// Entries are only marked or freed in place here; CompactRoutines() takes them out of the list
// later.
void Scene::StopRoutinesOf(const Behaviour* owner) {
  for (RoutineEntry& e : _routines) {
    if (e.owner != owner || e.dead) continue;
    e.dead = true;
    _routinesDirty = true;
    if (!e.running) Free(e);
  }
}

void Scene::CompactRoutines() {
  // Erasing shifts entries, and Resume() and Ready() hold references to theirs while a routine
  // runs. The dirty flag stays set, so a later call does the work.
  if (!_routinesDirty || _runningDepth > 0) return;
  _routines.erase(std::remove_if(_routines.begin(), _routines.end(), [](const RoutineEntry& e) { return e.dead; }),
                  _routines.end());
  _routinesDirty = false;
}

// Holds the owner through a Ref, so a call whose owner is gone by then is skipped. The delay
// counts scaled time.
void Scene::AddInvoke(Behaviour* owner, OpThunk op, float delay) {
  _invokes.push_back(InvokeEntry{Ref<Behaviour>(owner), op, _engine.context().time().time() + delay, false});
}

// Marks without erasing, because RunRoutines() may be walking this list by index with a count it
// took beforehand.
void Scene::CancelInvokes(const Behaviour* owner) {
  for (InvokeEntry& e : _invokes)
    if (e.owner.Get() == owner) e.done = true;
}

void Scene::RunRoutines() {
  double now = _engine.context().time().time() + kWakeSlack;
  double nowUnscaled = _engine.context().time().unscaledTime() + kWakeSlack;
  // Routines started during this pass have already run to their first wait, so they are left for a
  // later pass.
  size_t n = _routines.size();
  for (size_t i = 0; i < n; i++) {
    RoutineEntry& e = _routines[i];
    if (e.dead || e.running || !Ready(e, now, nowUnscaled)) continue;
    Resume(e);
  }
  size_t m = _invokes.size();
  bool anyDone = false;
  for (size_t i = 0; i < m; i++) {
    if (_invokes[i].done || _invokes[i].wakeAt > now) continue;
    // Marked before the call, so that it cannot fire a second time.
    _invokes[i].done = true;
    anyDone = true;
    InvokeEntry e = _invokes[i];  // the call may add invokes and move the vector
    if (Behaviour* b = e.owner.Get()) e.op(b, OpArg{});
  }
  if (anyDone)
    _invokes.erase(std::remove_if(_invokes.begin(), _invokes.end(), [](const InvokeEntry& e) { return e.done; }),
                   _invokes.end());
  CompactRoutines();
}

void Scene::RunEndOfFrame() {
  // Each entry is visited once, so a routine that waits for the end of the frame again goes on at
  // the next call, not in this one.
  size_t n = _routines.size();
  for (size_t i = 0; i < n; i++) {
    RoutineEntry& e = _routines[i];
    if (e.dead || e.wait != WaitKind::EndOfFrame || e.running) continue;
    Resume(e);
  }
  CompactRoutines();
}

// ---- Destruction ----------------------------------------------------------------------------

void Scene::DestroyNow(GameObject* root) {
  // Collect the subtree, parents first (into a list kept for the next time).
  std::vector<GameObject*>& subtree = _subtree;
  subtree.clear();
  subtree.push_back(root);
  for (size_t i = 0; i < subtree.size(); i++)
    for (Transform* child : subtree[i]->_transform->children()) subtree.push_back(child->gameObject());
  // The whole subtree is marked before any hook runs, so a hook that destroys one of its objects
  // again queues nothing.
  for (GameObject* go : subtree) go->_destroyQueued = true;
  // All objects are deactivated before the first OnDestroy(), so that hook finds none of its
  // relatives still marked active.
  for (GameObject* go : subtree) {
    go->_activeInHierarchy = false;
    go->DeactivateComponents();
  }
  for (GameObject* go : subtree)
    for (auto& c : go->_components) {
      if (auto* b = AsBehaviour(c.get())) {
        StopRoutinesOf(b);
        CancelInvokes(b);
      }
      if (c->_awoken) {
        c->_awoken = false;
        c->OnDestroy();
      }
    }
  // Only the root is cut loose: links inside the subtree go away with its objects.
  if (Transform* p = root->_transform->_parent) {
    auto& siblings = p->_children;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), root->_transform), siblings.end());
    root->_transform->_parent = nullptr;
    GameObject::TouchStructure();
  }
}

void Scene::ApplyDestroys() {
  bool any = false;
  // Walked by index: a hook may queue more, which this same pass then handles. The lists keep
  // their capacity, so steady frames allocate nothing here.
  size_t ci = 0, oi = 0;
  // Goes round again as long as hooks keep queuing, in either list.
  while (ci < _componentDestroyQueue.size() || oi < _destroyQueue.size()) {
    any = true;
    for (; ci < _componentDestroyQueue.size(); ci++) {
      Component* c = _componentDestroyQueue[ci];
      GameObject* go = c->gameObject();
      if (go->_destroyQueued) continue;  // goes with its object
      if (auto* b = AsBehaviour(c)) {
        StopRoutinesOf(b);
        CancelInvokes(b);
      }
      if (c->_enableCalled) {
        // The flag is cleared and the phase lists are left before the hook runs, so OnDisable()
        // comes once and no phase still holds the component.
        c->_enableCalled = false;
        Delist(c);
        c->OnDisable();
      }
      if (c->_awoken) {
        c->_awoken = false;
        c->OnDestroy();
      }
      auto& list = go->_components;
      // Looked up only after the hooks, which may have changed the component list. Erasing the
      // entry frees the component, so the behaviour lists drop their pointers to it first.
      auto it = std::find_if(list.begin(), list.end(), [c](auto& p) { return p.get() == c; });
      if (it != list.end()) {
        if (Behaviour* b = AsBehaviour(c)) {
          Delist(c);
          std::erase(_behaviours, b);
          std::erase(_pendingStart, b);
        }
        list.erase(it);
      }
    }
    // Stops as soon as a hook has queued a component, so that components are dealt with before the
    // next object.
    for (; oi < _destroyQueue.size() && ci == _componentDestroyQueue.size(); oi++) DestroyNow(_destroyQueue[oi]);
  }
  _componentDestroyQueue.clear();
  _destroyQueue.clear();
  if (!any) return;
  // This test reads the behaviour and its object, so both lists must be cleaned before `_objects`
  // frees them below.
  auto dead = [](Behaviour* b) { return b->gameObject()->_destroyQueued && !b->_awoken; };
  _behaviours.erase(std::remove_if(_behaviours.begin(), _behaviours.end(), dead), _behaviours.end());
  _pendingStart.erase(std::remove_if(_pendingStart.begin(), _pendingStart.end(), dead), _pendingStart.end());
  CompactRoutines();
  _objects.erase(std::remove_if(_objects.begin(), _objects.end(),
                                [](const std::unique_ptr<GameObject>& o) {
                                  // An object is freed only when its teardown is complete: queued,
                                  // inactive and with no component still awoken.
                                  return o->_destroyQueued && !o->_activeInHierarchy &&
                                         std::none_of(o->_components.begin(), o->_components.end(),
                                                      [](auto& c) { return c->_awoken; });
                                }),
                 _objects.end());
}

// Modules hear of the end first, while the objects still exist, and are themselves freed last, so
// the objects' destroy hooks still run with them alive.
void Scene::DestroyAll() {
  for (auto& m : _modules) m->SceneEnding();
  // Roots only: children go with them.
  for (auto& o : _objects)
    if (!o->_transform->_parent && !o->_destroyQueued) Destroy(o.get());
  // Runs the hooks of everything queued above. An object that such a hook creates and does not
  // destroy is freed by the clear below, without passing through DestroyNow().
  ApplyDestroys();
  _objects.clear();
  _behaviours.clear();
  for (auto& list : _phases) list.clear();
  _pendingStart.clear();
  for (RoutineEntry& e : _routines)
    if (e.handle) e.handle.destroy();
  _routines.clear();
  _invokes.clear();
  _modules.clear();
}

}  // namespace eng
