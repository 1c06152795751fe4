#pragma once
/// One skin's entry: the buy button says when the balance cannot pay for the skin, and its cost
/// turns red, at the start, after every change of the balance and after every purchase (the one
/// just made may have left too little for this one). Pressed while the balance cannot pay, the
/// shop's notice says so. The cost is written in `color`, or `shortColor` when it cannot be paid.
#include <string>

#include "platform/core/Behaviour.h"
#include "platform/render/Text.h"
#include "progression/ShopNotice.h"

class SkinPrice final : public eng::Behaviour {
  ENG_COMPONENT(SkinPrice)
 public:
  eng::Ref<eng::Text> cost;
  eng::Ref<eng::Text> buyCaption;
  eng::Ref<ShopNotice> notice;
  std::string skin;
  eng::Color color;
  eng::Color shortColor;
  static constexpr eng::Field costField{"cost", &SkinPrice::cost};
  static constexpr eng::Field buyCaptionField{"buyCaption", &SkinPrice::buyCaption};
  static constexpr eng::Field noticeField{"notice", &SkinPrice::notice};
  static constexpr eng::Field skinField{"skin", &SkinPrice::skin};
  static constexpr eng::Field colorField{"color", &SkinPrice::color};
  static constexpr eng::Field shortColorField{"shortColor", &SkinPrice::shortColor};
  void OnEnable() override;
  void OnDestroy() override;
  void Start() override { Show(); }
  bool Short() const;
  void Show();
  /// The buy button's first listener, before the purchase is tried: a press the balance cannot pay
  /// for is refused, and the player is told why.
  void Pressed();
  static constexpr eng::Operation<&SkinPrice::Pressed> pressedOp{"Pressed"};
  void Fields(eng::FieldVisitor& v) override {
    v(*this, costField, buyCaptionField, noticeField, skinField, colorField, shortColorField, pressedOp);
  }
};
