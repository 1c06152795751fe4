#pragma once
/// The first-start story message: put on the scene's canvas at every start of the scene until a
/// radio stored "StartInfo" on closing (the message's own radio does).
#include "platform/core/Behaviour.h"

class StartRadio final : public eng::Behaviour {
  ENG_COMPONENT(StartRadio)
 public:
  void Fields(eng::FieldVisitor& v) override { v(*this, startInfoField); }
  void Awake() override;

 private:
  eng::Ref<eng::GameObject> _startInfo;

 public:
  static constexpr eng::Field startInfoField{"_startInfo", &StartRadio::_startInfo};
};
