#pragma once
/// On the tutorial world's player: passing a hint marker (an area tagged "TutorialZone") moves the
/// tutorial on to its next hint. Each marker counts once: it is removed as it is passed.
#include "platform/core/Behaviour.h"

class TutorialZone final : public eng::Behaviour {
  ENG_COMPONENT(TutorialZone)
 public:
  void OnTriggerEnter2D(eng::Collider2D& other) override;
};
