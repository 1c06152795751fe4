#include "platform/anim/Animator.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

namespace eng {

namespace {

constexpr const char* kTag = "anim";
// Frame times are not exact in binary: a key time reached within this counts as reached.
constexpr double kSlack = 1e-6;
// A tick that spans more passes than this (a tiny looping clip after a long hitch) fires the events
// of the last passes only.
constexpr long kMaxPassesPerTick = 64;

/// Ticks the scene's enabled animators after Update.
class AnimationModule final : public SceneModule {
 public:
  explicit AnimationModule(const Time& time) : _time(time) {}
  void Add(Animator* a) { _animators.push_back(a); }
  // Every animator leaves before it is disabled or freed: the list holds only live ones.
  void Remove(Animator* a) {
    for (auto& r : _animators)
      if (r == a) r = nullptr;
    _removed = true;
    if (!_walking) Compact();
  }

  void AfterUpdate() override {
    float dt = _time.deltaTime();
    _walking = true;
    // Animators enabled by an animation event start ticking next frame.
    size_t count = _animators.size();
    for (size_t i = 0; i < count; i++) {
      Animator* a = _animators[i];
      if (a && a->isActiveAndEnabled()) a->Tick(dt * a->speed);
    }
    _walking = false;
    if (_removed) Compact();
  }

 private:
  void Compact() {
    std::erase(_animators, nullptr);
    _removed = false;
  }
  bool _removed = false;
  const Time& _time;
  std::vector<Animator*> _animators;
  bool _walking = false;
};

bool Contains(const std::vector<std::string>& names, std::string_view name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

float Sample(const AnimationTrack& track, float t) {
  const std::vector<Keyframe>& k = track.keys;
  if (track.property == AnimProperty::Active) {
    // Steps: the last key at or before `t`.
    float v = k.front().value;
    for (const Keyframe& key : k)
      if (key.time <= t + kSlack) v = key.value;
    return v;
  }
  if (t <= k.front().time) return k.front().value;
  if (t >= k.back().time) return k.back().value;
  for (size_t i = 1; i < k.size(); i++) {
    if (t < k[i].time) {
      const Keyframe& a = k[i - 1];
      const Keyframe& b = k[i];
      float span = b.time - a.time;
      return span > 0 ? a.value + (b.value - a.value) * ((t - a.time) / span) : b.value;
    }
  }
  return k.back().value;
}

const AnimationClip* DefaultClip(const AnimatorController& c) {
  if (c.defaultState.empty()) return c.states.empty() ? nullptr : &c.states.front();
  return c.Find(c.defaultState);
}

}  // namespace

const AnimationClip* AnimatorController::Find(std::string_view state) const {
  for (const AnimationClip& clip : states)
    if (clip.name == state) return &clip;
  return nullptr;
}

// ---- Parameters -----------------------------------------------------------------------------

void Animator::WarnOnce(std::string_view key, const std::string& message) const {
  if (Contains(_warned, key)) return;
  _warned.emplace_back(key);
  std::string line = message;
  if (gameObject()) line += " (on \"" + gameObject()->name + "\")";
  LogWarning(kTag, line);
}

void Animator::SetBool(std::string_view name, bool value) {
  if (!controller || !Contains(controller->bools, name)) {
    WarnOnce(std::string("bool:") + std::string(name), "no flag \"" + std::string(name) + "\"; ignored");
    return;
  }
  _paramsChanged = true;
  for (auto& [n, v] : _bools)
    if (n == name) {
      v = value;
      return;
    }
  _bools.emplace_back(std::string(name), value);
}

bool Animator::GetBool(std::string_view name) const {
  if (!controller || !Contains(controller->bools, name)) {
    WarnOnce(std::string("bool:") + std::string(name), "no flag \"" + std::string(name) + "\"; reads false");
    return false;
  }
  for (auto& [n, v] : _bools)
    if (n == name) return v;
  return false;
}

void Animator::SetTrigger(std::string_view name) {
  if (!controller || !Contains(controller->triggers, name)) {
    WarnOnce(std::string("trigger:") + std::string(name), "no trigger \"" + std::string(name) + "\"; ignored");
    return;
  }
  if (!HasTrigger(name)) _triggers.emplace_back(name);
  _paramsChanged = true;
}

void Animator::ResetTrigger(std::string_view name) {
  if (!controller || !Contains(controller->triggers, name)) {
    WarnOnce(std::string("trigger:") + std::string(name), "no trigger \"" + std::string(name) + "\"; ignored");
    return;
  }
  std::erase(_triggers, name);
}

bool Animator::HasTrigger(std::string_view name) const { return Contains(_triggers, name); }

// ---- States ---------------------------------------------------------------------------------

void Animator::Play(std::string_view state, float normalizedTime) {
  if (!controller) {
    WarnOnce("controller", "Play(\"" + std::string(state) + "\") without a controller");
    return;
  }
  const AnimationClip* clip = controller->Find(state);
  if (!clip) {
    WarnOnce(std::string("state:") + std::string(state), "no state \"" + std::string(state) + "\"; Play ignored");
    return;
  }
  Enter(*clip, normalizedTime);
}

// `normalizedTime` is a fraction of the clip; a looping clip may start past its first pass.
void Animator::Enter(const AnimationClip& clip, float normalizedTime) {
  _active = controller;
  _clip = &clip;
  _state = clip.name;
  _paramsChanged = true;
  _timedTransitions = false;
  if (_active)
    for (const AnimTransition& t : _active->transitions)
      if (t.exitTime > 0 && (t.from.empty() || t.from == _state)) _timedTransitions = true;
  double t = std::isfinite(normalizedTime) ? std::max(0.0f, normalizedTime) : 0.0;
  if (!clip.loop) t = std::min(t, 1.0);
  _played = t * std::max(0.0f, clip.length);
  _time = clip.length <= 0 ? 0
          : clip.loop      ? static_cast<float>(std::fmod(_played, static_cast<double>(clip.length)))
                           : static_cast<float>(_played);
  _fromEntry = true;
  _entries++;
  BindTracks();
  Apply();
}

void Animator::BindTracks() {
  _bound.clear();  // keeps its capacity: re-entering states allocates nothing once warmed up
  for (const AnimationTrack& track : _clip->tracks) {
    if (track.keys.empty()) continue;
    Transform* t = transform();
    std::string_view rest = track.path;
    while (t && !rest.empty()) {
      size_t slash = rest.find('/');
      std::string_view name = rest.substr(0, slash);
      rest = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash + 1);
      if (!name.empty()) t = t->Find(name);
    }
    if (!t) {
      WarnOnce("path:" + track.path, "no child \"" + track.path + "\" for state \"" + _state + "\"; track skipped");
      continue;
    }
    BoundTrack b;
    b.track = &track;
    b.target = t->gameObject();
    switch (track.property) {
      case AnimProperty::ColorR:
      case AnimProperty::ColorG:
      case AnimProperty::ColorB:
      case AnimProperty::ColorA:
        for (auto& c : t->gameObject()->components())
          if (auto* colored = dynamic_cast<Colored*>(c.get())) {
            b.coloredOwner = c.get();
            b.colored = colored;
            break;
          }
        if (!b.colored) {
          WarnOnce("colour:" + track.path, "\"" + t->gameObject()->name + "\" has nothing coloured; track skipped");
          continue;
        }
        break;
      default:
        break;
    }
    _bound.push_back(b);
  }
}

void Animator::Apply() {
  if (!_clip) return;
  uint32_t entry = _entries;
  for (size_t i = 0; i < _bound.size(); i++) {
    const BoundTrack& b = _bound[i];
    GameObject* go = b.target.Get();
    if (!go) continue;
    float v = Sample(*b.track, _time);
    Transform* t = go->transform();
    switch (b.track->property) {
      case AnimProperty::PositionX:
      case AnimProperty::PositionY: {
        Vector3 p = t->localPosition();
        (b.track->property == AnimProperty::PositionX ? p.x : p.y) = v;
        t->SetLocalPosition(p);
        break;
      }
      case AnimProperty::ScaleX:
      case AnimProperty::ScaleY: {
        Vector3 s = t->localScale();
        (b.track->property == AnimProperty::ScaleX ? s.x : s.y) = v;
        t->SetLocalScale(s);
        break;
      }
      case AnimProperty::ColorR:
      case AnimProperty::ColorG:
      case AnimProperty::ColorB:
      case AnimProperty::ColorA: {
        if (!b.coloredOwner) continue;
        Color c = b.colored->color();
        switch (b.track->property) {
          case AnimProperty::ColorR: c.r = v; break;
          case AnimProperty::ColorG: c.g = v; break;
          case AnimProperty::ColorB: c.b = v; break;
          default: c.a = v; break;
        }
        b.colored->SetColor(c);
        break;
      }
      case AnimProperty::Active: {
        bool on = v >= 0.5f;
        if (go->activeSelf() != on) {
          go->SetActive(on);
          // Activation hooks ran; if one of them changed the state, its pose is already applied.
          if (_entries != entry) return;
        }
        break;
      }
    }
  }
}

// Fires the events whose times lie in (from, to] of the time played in this state, or [from, to]
// right after entering it; for a looping clip every pass has its own copy of each event.
void Animator::FireEvents(double from, double to, bool includeFrom) {
  const AnimationClip& clip = *_clip;
  if (clip.events.empty()) return;
  double length = std::max(0.0f, clip.length);
  uint32_t entry = _entries;
  auto fire = [&](const AnimationEvent& ev, double at) {
    bool inside = (includeFrom ? at >= from - kSlack : at > from + kSlack) && at <= to + kSlack;
    if (!inside) return true;
    GameObject* go = gameObject();
    bool found = false;
    for (auto& c : go->components())
      if (OpThunk op = FindOp(*c, ev.op)) {
        op(c.get(), ev.arg);
        found = true;
        break;
      }
    if (!found)
      WarnOnce("op:" + ev.op, "no operation \"" + ev.op + "\" for an event of state \"" + clip.name + "\"");
    // The operation may have changed the state or switched the animator off: stop here.
    return _entries == entry && isActiveAndEnabled();
  };
  if (!clip.loop || length <= 0) {
    from = std::min(from, length);
    to = std::min(to, length);
    for (const AnimationEvent& ev : clip.events)
      if (!fire(ev, std::clamp(static_cast<double>(ev.time), 0.0, length))) return;
    return;
  }
  long first = static_cast<long>(std::floor((from - kSlack) / length));
  long last = static_cast<long>(std::floor((to + kSlack) / length));
  first = std::max({first, last - kMaxPassesPerTick + 1, 0L});
  for (long pass = first; pass <= last; pass++)
    for (const AnimationEvent& ev : clip.events)
      if (!fire(ev, pass * length + std::clamp(static_cast<double>(ev.time), 0.0, length))) return;
}

bool Animator::ConditionsHold(const AnimTransition& t) const {
  for (const AnimCondition& c : t.conditions) {
    if (c.trigger) {
      if (!HasTrigger(c.parameter)) return false;
      continue;
    }
    bool value = false;
    for (auto& [n, v] : _bools)
      if (n == c.parameter) value = v;
    if (value != c.value) return false;
  }
  return true;
}

// An any-state transition into the state already playing is only taken with a trigger: a flag that
// stays true would otherwise restart the state every frame.
bool Animator::TryTransition() {
  double length = _clip->length;
  double played = length > 0 ? _played / length : 1.0;
  for (const AnimTransition& t : _active->transitions) {
    if (!t.from.empty() && t.from != _state) continue;
    if (t.exitTime > 0 && played < t.exitTime - kSlack) continue;
    if (!ConditionsHold(t)) continue;
    const AnimationClip* to = _active->Find(t.to);
    if (!to) {
      WarnOnce("state:" + t.to, "transition to an unknown state \"" + t.to + "\"; skipped");
      continue;
    }
    bool usesTrigger = std::any_of(t.conditions.begin(), t.conditions.end(), [](auto& c) { return c.trigger; });
    if (t.from.empty() && to == _clip && !usesTrigger) continue;
    for (const AnimCondition& c : t.conditions)
      if (c.trigger) std::erase(_triggers, c.parameter);
    Enter(*to, 0);
    return true;
  }
  return false;
}

float Animator::stateTime() const {
  if (!_clip) return 0;
  double length = std::max(0.0f, _clip->length);
  if (length <= 0) return 0;
  return _clip->loop ? static_cast<float>(std::fmod(_played, length)) : static_cast<float>(std::min(_played, length));
}

void Animator::TickFully(float dt) {
  // A new controller (or the first one, set after OnEnable): start over at its default state.
  if (controller != _active) EnterDefault();
  if (!_clip || !(dt > 0)) return;
  uint32_t entry = _entries;
  double from = _played;
  _played += dt;
  if (_bound.empty() && _clip->events.empty()) {
    // A state that keys nothing (a platform waiting for its flag): only its transitions matter.
    if (_paramsChanged || _timedTransitions) {
      _paramsChanged = false;
      TryTransition();
    }
    return;
  }
  double length = std::max(0.0f, _clip->length);
  _time = length <= 0  ? 0
          : _clip->loop ? static_cast<float>(std::fmod(_played, length))
                        : static_cast<float>(std::min(_played, length));
  Apply();
  if (_entries != entry || !isActiveAndEnabled()) return;
  bool includeFrom = _fromEntry;
  _fromEntry = false;
  FireEvents(from, _played, includeFrom);
  if (_entries != entry || !isActiveAndEnabled()) return;
  if (_paramsChanged || _timedTransitions) {
    _paramsChanged = false;
    TryTransition();
  }
}

void Animator::EnterDefault() {
  // Drop the old state first: its clip may belong to a controller that goes away here.
  _clip = nullptr;
  _state.clear();
  _bound.clear();
  _active = controller;
  if (!controller) return;
  if (const AnimationClip* clip = DefaultClip(*controller))
    Enter(*clip, 0);
  else
    WarnOnce("default", "no default state \"" + controller->defaultState + "\"");
}

// ---- Life cycle -----------------------------------------------------------------------------

void Animator::Fields(FieldVisitor& v) {
  v("controller", controller);
  v("speed", speed);
}

void Animator::Register() {
  if (_registered || !scene()) return;
  // Without the module (a scene of a headless tool) the animator only shows its first frame.
  if (auto* m = scene()->module<AnimationModule>()) {
    m->Add(this);
    _registered = true;
  }
}

void Animator::Unregister() {
  if (!_registered) return;
  _registered = false;
  if (auto* m = scene() ? scene()->module<AnimationModule>() : nullptr) m->Remove(this);
}

void Animator::OnEnable() {
  Register();
  EnterDefault();
}

void Animator::OnDisable() { Unregister(); }
void Animator::OnDestroy() { Unregister(); }

void AddAnimation(Engine& engine) {
  engine.AddModuleFactory([](Scene& scene) -> std::unique_ptr<SceneModule> {
    return std::make_unique<AnimationModule>(scene.engine().context().time());
  });
}

}  // namespace eng
