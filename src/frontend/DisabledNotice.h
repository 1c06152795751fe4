#pragma once
/// On a button: shows `notice` while the button cannot be pressed, so a pale button says why.
#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"

class DisabledNotice final : public eng::Behaviour {
  ENG_COMPONENT(DisabledNotice)
 public:
  eng::Ref<eng::GameObject> notice;
  static constexpr eng::Field noticeField{"notice", &DisabledNotice::notice};
  void Fields(eng::FieldVisitor& v) override { v(*this, noticeField); }
  void Start() override { LateUpdate(); }
  void LateUpdate() override;
};
