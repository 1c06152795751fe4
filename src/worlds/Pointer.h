#pragma once
/// On a portal: an arrow at the edge of the view, on the line from the player to the portal,
/// shown once the portal is at most 35 units above the player and put away for good the first
/// frame the portal itself is in view. The arrow points along that line.
#include "platform/core/Behaviour.h"
#include "platform/core/Camera.h"

class Pointer final : public eng::Behaviour {
  ENG_COMPONENT(Pointer)
 public:
  void Fields(eng::FieldVisitor& v) override { v(*this, worldPointerField); }
  void Start() override;
  void Update() override;

  /// How far above the player a portal is announced.
  static constexpr float showDistance = 35;
  bool isStop() const { return _isStop; }
  bool isShowing() const { return _isShowing; }

 private:
  eng::Ref<eng::Transform> _worldPointer;
  eng::Ref<eng::Transform> _playerTransform;
  eng::Ref<eng::Camera> _camera;
  bool _isStop = false;
  bool _isShowing = false;

 public:
  // Scene data, named once; content sets it with eng::Set.
  static constexpr eng::Field worldPointerField{"_worldPointer", &Pointer::_worldPointer};
};
