#pragma once
/// A scene: its objects, templates, timed routines, delayed calls and the per-scene modules
/// (the physics world). Structural changes made while the scene is being walked are safe:
/// destruction is queued to the end of the frame, objects created during a hook start before their
/// first Update, and update lists are walked by index over the count at the start of the walk.
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"

namespace eng {

class Engine;
class Scene;

/// Per-scene engine service (the physics world). The engine calls the hooks at fixed points.
class SceneModule {
 public:
  virtual ~SceneModule() = default;
  /// One fixed step of `dt` seconds of game time, after every FixedUpdate of that step.
  virtual void FixedStep(float /*dt*/) {}
  /// After Update and the timed routines, before LateUpdate (animation).
  virtual void AfterUpdate() {}
  /// After LateUpdate, before drawing.
  virtual void AfterLateUpdate() {}
  /// The scene ends: its objects are being destroyed.
  virtual void SceneEnding() {}
};

class Scene {
 public:
  /// Scenes are made by their engine (Engine::LoadSceneNow).
  Scene(Engine& engine, std::string name);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  const std::string& name() const { return _name; }
  /// The engine that runs the scene: scene loads, systems and the outside services go through it.
  Engine& engine() const { return _engine; }

  /// A new object at the root (or under `parent`), active.
  GameObject* CreateObject(std::string name, Transform* parent = nullptr);
  /// A new template root: kept inactive, never awoken; copy it with Instantiate.
  GameObject* CreateTemplate(std::string name);
  /// A copy of `original` (a template or any object) at the root, placed at `position`.
  GameObject* Instantiate(const GameObject& original, Vector3 position);
  /// A copy at the original's own position.
  GameObject* Instantiate(const GameObject& original);

  /// Destroys at the end of the frame (the object and its children).
  void Destroy(GameObject* object);
  /// Removes one component at the end of the frame.
  void Destroy(Component* component);

  /// The first active object named `name`.
  GameObject* Find(std::string_view name) const;
  /// The first active object tagged `tag`.
  GameObject* FindWithTag(std::string_view tag) const;
  void FindGameObjectsWithTag(std::string_view tag, std::vector<GameObject*>& out) const;
  /// The number of active objects tagged `tag`.
  int CountActiveWithTag(std::string_view tag) const;
  /// The first component of type T on an active object.
  template <class T>
  T* FindObjectOfType() const {
    for (auto& o : _objects)
      if (o->activeInHierarchy())
        if (T* t = o->GetComponent<T>()) return t;
    return nullptr;
  }
  template <class T>
  void FindObjectsOfType(std::vector<T*>& out) const {
    for (auto& o : _objects)
      if (o->activeInHierarchy()) o->GetComponents(out);
  }
  const std::vector<std::unique_ptr<GameObject>>& objects() const { return _objects; }

  /// While building, components are not awoken; EndBuild brings every object to life in creation order.
  void BeginBuild() { _building = true; }
  void EndBuild();
  bool building() const { return _building; }

  void AddModule(std::unique_ptr<SceneModule> module);
  template <class M>
  M* module() const {
    for (auto& m : _modules)
      if (auto* t = dynamic_cast<M*>(m.get())) return t;
    return nullptr;
  }
  const std::vector<std::unique_ptr<SceneModule>>& modules() const { return _modules; }

  // Frame phases, in the order the engine runs them.
  void StartPending();
  void FixedStep(float dt);
  void Update();
  void RunRoutines();
  void AfterUpdate();
  void LateUpdate();
  void RunEndOfFrame();
  void ApplyDestroys();
  /// Destroys everything (the scene is being left).
  void DestroyAll();

  /// Behaviours that receive hooks, in the order they were awoken.
  const std::vector<Behaviour*>& behaviours() const { return _behaviours; }

 private:
  friend class GameObject;
  friend class Behaviour;
  friend class Component;

  struct RoutineEntry {
    Routine::Handle handle;
    Behaviour* owner = nullptr;
    double wakeAt = 0;  // game time, or unscaled time for a real-time wait
    uint32_t id = 0;
    WaitKind wait = WaitKind::None;
    bool running = false;
    bool dead = false;
  };
  struct InvokeEntry {
    Ref<Behaviour> owner;
    OpThunk op = nullptr;
    double wakeAt = 0;
    bool done = false;
  };

  RoutineId StartRoutine(Behaviour* owner, Routine routine);
  void StopRoutine(uint32_t id);
  void StopRoutinesOf(const Behaviour* owner);
  void Schedule(RoutineEntry& entry);
  void Resume(RoutineEntry& entry);
  bool Ready(RoutineEntry& entry, double now, double nowUnscaled);
  void Free(RoutineEntry& entry);
  void CompactRoutines();
  void AddInvoke(Behaviour* owner, OpThunk op, float delay);
  void CancelInvokes(const Behaviour* owner);

  void RegisterAwake(Component* c);
  // The behaviours whose OnEnable ran (and not their OnDisable since) that may have each
  // per-frame hook, in the order they were awoken: what the phases walk.
  static constexpr int kFixedPhase = 0, kUpdatePhase = 1, kLatePhase = 2, kPhases = 3;
  static constexpr uint8_t PhaseBit(int phase) {
    return phase == kFixedPhase ? Behaviour::kLacksFixedUpdate
                                : phase == kUpdatePhase ? Behaviour::kLacksUpdate : Behaviour::kLacksLateUpdate;
  }
  static bool ByAwakeOrder(const Behaviour* a, const Behaviour* b);
  void Enlist(Component* c);
  void Delist(Component* c);
  void Delist(Behaviour* b, int phase);
  template <class Call>
  void RunPhase(int phase, Call call);
  void QueueStart(Behaviour* b);
  void DestroyNow(GameObject* object);

  Engine& _engine;
  std::string _name;
  std::vector<std::unique_ptr<GameObject>> _objects;
  GameObject* _templates = nullptr;
  std::vector<std::unique_ptr<SceneModule>> _modules;
  std::vector<Behaviour*> _behaviours;
  std::vector<Behaviour*> _phases[kPhases];
  uint64_t _phaseChanges[kPhases] = {};
  uint32_t _nextAwakeOrder = 1;
  std::vector<Behaviour*> _pendingStart;
  std::vector<GameObject*> _destroyQueue;
  std::vector<GameObject*> _subtree;
  std::vector<Component*> _componentDestroyQueue;
  // Kept between copies of templates (Instantiate).
  std::vector<std::pair<ObjectId, ObjectId>> _clonePairs;
  std::vector<std::pair<Component*, Component*>> _cloneComponents;
  std::vector<FieldRef> _fieldsFrom, _fieldsTo;
  // A deque keeps entries in place while routines started during a pass are appended.
  std::deque<RoutineEntry> _routines;
  std::vector<InvokeEntry> _invokes;
  int _runningDepth = 0;
  uint32_t _nextRoutineId = 1;
  bool _building = false;
  bool _behavioursDirty = false;
  bool _routinesDirty = false;
};

}  // namespace eng
