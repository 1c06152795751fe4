#pragma once
/// The bot behind --autoplay. It plays through the same inputs as a person, tilt and taps, and
/// sees what a person sees: the character and the objects in and just above the view. It never
/// moves the character; it asks the generator only what it placed, to find those objects fast.
#include <initializer_list>
#include <string_view>
#include <unordered_map>

#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/input/InputSystem.h"

namespace eng {
class Engine;
class GameObject;
class Scene;
}  // namespace eng

class LevelGenerator;

namespace play {

class Autoplay {
 public:
  /// One frame of input for the scene `engine` runs.
  eng::ScriptedInputFrame Next(eng::Engine& engine);
  /// Feeds the bot's input to the input system of `engine` every frame (none: nothing to feed).
  static void Install(eng::Engine& engine);

 private:
  struct Seen {
    eng::GameObject* object;
    eng::Ref<eng::GameObject> ref;
    eng::Vector3 position;
    float top;  // the landing surface
    bool enemy;
    bool bonus;  // carries a pick-up
    bool risky;  // bounces once or slows the game
    float vx = 0;  // horizontal speed, from what was seen before
    bool portal = false;
  };
  struct Track {
    eng::ObjectId id;
    float x;
    double time;
    float v;
  };
  void Look(eng::Scene& scene, float viewBottom, float viewTop);
  /// Takes in one root object if it is a landing, a monster or a portal in or just above the view.
  void See(eng::GameObject& object, float viewBottom, float viewTop);
  /// Follows what was seen last time (a full look every few frames is plenty).
  void Refresh();
  /// Tells the horizontal speed of what is seen from where it was before.
  void UpdateSpeeds(const eng::Time& time);
  float Steer(eng::Vector3 feet, eng::Vector2 velocity, float halfWidth, float factor);
  bool ShouldShoot(eng::Vector3 position, float viewTop) const;
  /// On the end-of-run panel: presses continue, as a person would, once it is on. Never while an
  /// advertisement's card is up: that is watched to its end.
  void OnEndPanel(eng::Engine& engine, eng::Scene& scene);
  /// Presses the first of the buttons `names` that can be pressed, as a person would, with the
  /// pointer, once it is shown in full and nothing covers it (the play button, the interlude's).
  void PressButtons(eng::Engine& engine, eng::Scene& scene, std::initializer_list<std::string_view> names);
  /// A radio message is up (a story message, a tutorial hint): reads each page as a person would
  /// and taps on once the radio takes a tap. True while one is up: nothing else is done then.
  bool ReadRadio(eng::Scene& scene);

  std::vector<Seen> _seen;
  std::vector<Track> _tracks;  // last seen x of moving things, to tell their speed
  eng::Vector3 _last{};
  bool _hasLast = false;
  eng::Vector2 _velocity{};
  eng::ObjectId _target{};
  int _tapCooldown = 0;
  int _frame = 0;
  float _lastDx = 0;
  float _bestHeight = -1e9f;
  float _stuckSeconds = 0;
  int _panelFrames = 0;  // frames on the end-of-run panel
  size_t _scenes = 0;     // scenes loaded when the bot last looked: a new one is looked at afresh
  int _menuFrames = 0;    // frames the button has been there to press
  const void* _pressing = nullptr;  // which button that is
  int _radioFrames = 0;   // frames the radio has been taking taps
  eng::Ref<LevelGenerator> _generator;  // the scene's, looked for once
  bool _generatorLooked = false;
};

}  // namespace play
