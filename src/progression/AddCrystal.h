#pragma once
/// Keeps the crystals the player earns: each add-crystal event adds its amount to the stored
/// balance "Crystal" and announces that the balance changed. Every scene where crystals are earned
/// holds one (the worlds); without it they are lost.
#include "platform/core/Behaviour.h"

class AddCrystal final : public eng::Behaviour {
  ENG_COMPONENT(AddCrystal)
 public:
  void OnEnable() override;
  void OnDestroy() override;
  /// Adds `crystal` to the balance.
  void AddCrystals(int crystal);
};
