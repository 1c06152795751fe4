#pragma once
/// Animation state machines: named states whose clips key the position, scale, colour and active
/// flag of the animated object or its named children; bool flags and triggers drive transitions;
/// animation events call an operation of the animated object's behaviours by name.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Colored.h"
#include "platform/core/Fields.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"

namespace eng {

class Engine;

enum class AnimProperty { PositionX, PositionY, ScaleX, ScaleY, ColorR, ColorG, ColorB, ColorA, Active };

struct Keyframe {
  float time;
  float value;
};

struct AnimationTrack {
  /// Child path from the animated object ("" for itself, "Panel/Title" for a grandchild).
  std::string path;
  AnimProperty property;
  std::vector<Keyframe> keys;  // linear in between; Active keys step
};

struct AnimationEvent {
  float time;
  std::string op;  // an operation declared by a behaviour of the animated object
  OpArg arg;
};

struct AnimationClip {
  std::string name;
  float length = 1;
  bool loop = false;
  std::vector<AnimationTrack> tracks;
  std::vector<AnimationEvent> events;
};

struct AnimCondition {
  std::string parameter;
  bool trigger = false;  // a trigger (consumed when the transition fires), else a bool flag
  bool value = true;     // for flags: the value that lets the transition fire
};

struct AnimTransition {
  std::string from;  // "" = any state
  std::string to;
  std::vector<AnimCondition> conditions;
  /// Wait until the clip has played this fraction (0 = at once); a transition with no
  /// conditions and an exit time fires when the clip reaches it.
  float exitTime = 0;
};

/// A state machine shared by every copy of an animated template.
struct AnimatorController {
  std::vector<AnimationClip> states;
  std::string defaultState;
  std::vector<std::string> bools;
  std::vector<std::string> triggers;
  std::vector<AnimTransition> transitions;
  const AnimationClip* Find(std::string_view state) const;
};

/// Plays an AnimatorController on its object.
///
/// Timing: an event fires when the clip's time passes it, once per pass of the clip; an event at the
/// time a state was entered at (0 for a transition) fires on the first tick after entering. A looping
/// clip's exit time counts every pass (1.5 = halfway through the second pass); a clip that does not
/// loop holds its last frame. A tick of zero time (time scale 0) changes nothing.
/// Targets of a state's tracks are resolved when the state is entered; children added later are
/// picked up at the next entry. An any-state transition into the state already playing is taken
/// only when it uses a trigger. Unknown states, parameters, children and operations log one line
/// per name and animator, then are ignored.
class Animator final : public Component {
  ENG_COMPONENT(Animator)
 public:
  std::shared_ptr<const AnimatorController> controller;
  float speed = 1;

  /// Plays `state` from `normalizedTime` (0 = its start), even when it is already playing.
  void Play(std::string_view state, float normalizedTime = 0);
  void SetBool(std::string_view name, bool value);
  bool GetBool(std::string_view name) const;
  void SetTrigger(std::string_view name);
  void ResetTrigger(std::string_view name);
  const std::string& currentState() const { return _state; }
  /// Seconds into the current clip (within one pass for a looping clip).
  float stateTime() const;

  /// Advances by `dt` seconds of game time (the scene's animation module calls it every frame).
  void Tick(float dt) {
    // Most animators of a frame wait in a state that keys nothing for a flag that has not
    // changed: that tick only counts the time, here, without a call.
    if (controller == _active && _clip && dt > 0 && _bound.empty() && _clip->events.empty() && !_paramsChanged &&
        !_timedTransitions) {
      _played += dt;
      return;
    }
    TickFully(dt);
  }

  void Fields(FieldVisitor& v) override;
  /// Enters the default state (flags keep their values).
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  /// A track of the current state with its resolved target.
  struct BoundTrack {
    const AnimationTrack* track = nullptr;
    Ref<GameObject> target;
    Ref<Component> coloredOwner;  // keeps `colored` safe: only used while this resolves
    Colored* colored = nullptr;
  };

  /// Enters `clip` (a state of `controller`) at `normalizedTime` and shows its first frame.
  void TickFully(float dt);
  void Enter(const AnimationClip& clip, float normalizedTime);
  /// Binds to `controller` and enters its default state (none when it has no such state).
  void EnterDefault();
  void Apply();
  void BindTracks();
  void FireEvents(double from, double to, bool includeFrom);
  bool TryTransition();
  bool ConditionsHold(const AnimTransition& t) const;
  bool HasTrigger(std::string_view name) const;
  /// Logs `message` the first time `key` is reported by this animator.
  void WarnOnce(std::string_view key, const std::string& message) const;
  void Register();
  void Unregister();

  std::string _state;
  float _time = 0;
  // Transitions are looked at again only when a flag or trigger changed, a state was entered, or
  // the state has transitions that wait for its exit time.
  bool _paramsChanged = true;
  bool _timedTransitions = false;
  std::vector<std::pair<std::string, bool>> _bools;
  std::vector<std::string> _triggers;

  // The controller the current state belongs to (held so the clip stays alive if it is replaced).
  std::shared_ptr<const AnimatorController> _active;
  const AnimationClip* _clip = nullptr;
  double _played = 0;         // seconds since the state's start, over every pass
  bool _fromEntry = false;    // the next tick also fires events at the entry time
  uint32_t _entries = 0;      // counts state entries, so a hook that re-enters can be noticed
  bool _registered = false;
  std::vector<BoundTrack, KeptAllocator<BoundTrack>> _bound;
  mutable std::vector<std::string> _warned;
};

/// Ticks every active Animator of a scene after Update.
void AddAnimation(Engine& engine);

}  // namespace eng
