#pragma once
/// A portal the generator places once a world has grown long enough. The player who touches it is
/// drawn in and shrinks; two seconds of game time later the world is recorded as completed, with
/// the portal's destination as the next world, and the interlude loads. Its label names the
/// destination once that world has been completed itself, "???" until then.
#include <string>

#include "platform/core/Behaviour.h"
#include "platform/render/Text.h"

class Portal final : public eng::Behaviour {
  ENG_COMPONENT(Portal)
 public:
  void Fields(eng::FieldVisitor& v) override;
  void Awake() override;
  void Update() override;
  void OnTriggerEnter2D(eng::Collider2D& other) override;

  /// What the label shows for a destination never completed.
  static constexpr std::string_view unknownName = "???";
  bool isTeleport() const { return _isTeleport; }
  const std::string& worldNextName() const { return _worldNextName; }

 private:
  eng::Routine ChangeLocationTimer();
  void ChangeLocation();

  std::string _worldNextName;
  std::string _portalName;
  eng::Ref<eng::Text> _portalNameText;
  bool _isTeleport = false;
  eng::Ref<eng::GameObject> _player;
  std::string _sceneName;

 public:
  // Scene data, named once; content sets it with eng::Set.
  static constexpr eng::Field worldNextNameField{"_worldNextName", &Portal::_worldNextName};
  static constexpr eng::Field portalNameField{"_portalName", &Portal::_portalName};
  static constexpr eng::Field portalNameTextField{"_portalNameText", &Portal::_portalNameText};
};
