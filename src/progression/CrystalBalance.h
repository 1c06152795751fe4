#pragma once
/// The run's crystal count beside its icon: the stored balance, again at every change of it.
#include "platform/core/Behaviour.h"

class CrystalBalance final : public eng::Behaviour {
  ENG_COMPONENT(CrystalBalance)
 public:
  void OnEnable() override;
  void OnDestroy() override;
  void Start() override { Show(); }
  void Show();
};
