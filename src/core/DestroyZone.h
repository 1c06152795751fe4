#pragma once
/// On a trigger area of a platform or enemy: removes its target when the clean-up zone below the
/// view reaches it (and for ordinary platforms lets the generator add one). On an enemy it also
/// kills an unprotected player who touches it and lets a bullet destroy it for points.
#include "platform/core/Behaviour.h"

class DestroyZone final : public eng::Behaviour {
  ENG_COMPONENT(DestroyZone)
 public:
  void Fields(eng::FieldVisitor& v) override { v(*this, targetField, isTutorialField); }
  void OnTriggerEnter2D(eng::Collider2D& other) override;

 private:
  eng::Ref<eng::GameObject> _target;
  bool _isTutorial = false;

 public:
  // Scene data, named once; content sets it with eng::Set.
  static constexpr eng::Field targetField{"_target", &DestroyZone::_target};
  static constexpr eng::Field isTutorialField{"_isTutorial", &DestroyZone::_isTutorial};
};
