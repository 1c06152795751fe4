#pragma once
/// Animation state machines: named states whose clips key the position, scale, colour and active
/// flag of the animated object or its named children; bool flags and triggers drive transitions;
/// animation events call an operation of the animated object's behaviours by name.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Fields.h"
#include "GameObject.h"
#include "Scene.h"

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
  float stateTime() const { return _time; }

  /// Advances by `dt` seconds of game time (the scene's animation module calls it every frame).
  void Tick(float dt);

  void Fields(FieldVisitor& v) override;
  void OnEnable() override;

 private:
  void Enter(const std::string& state, float time);
  void Apply();
  std::string _state;
  float _time = 0;
  std::vector<std::pair<std::string, bool>> _bools;
  std::vector<std::string> _triggers;
};

/// Ticks every active Animator of a scene after Update.
void AddAnimation(Engine& engine);

}  // namespace eng
