#pragma once
/// One skin's entry in the shop: once the skin is owned its buy button gives way to its wear button
/// (before the first frame, and after every purchase).
#include <string>

#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"

class IsPurchasedSkin final : public eng::Behaviour {
  ENG_COMPONENT(IsPurchasedSkin)
 public:
  void Fields(eng::FieldVisitor& v) override { v(*this, buyButtonField, changeButtonField, prefsField); }
  void OnEnable() override;
  void OnDestroy() override;
  void Start() override { CheckPurchase(); }
  /// Swaps the buttons when the skin is owned; changes nothing otherwise.
  void CheckPurchase();

 private:
  eng::Ref<eng::GameObject> _buyButton;
  eng::Ref<eng::GameObject> _changeButton;
  std::string _prefs;

 public:
  // Scene data, named once; content sets it with eng::Set.
  static constexpr eng::Field buyButtonField{"_buyButton", &IsPurchasedSkin::_buyButton};
  static constexpr eng::Field changeButtonField{"_changeButton", &IsPurchasedSkin::_changeButton};
  static constexpr eng::Field prefsField{"_prefs", &IsPurchasedSkin::_prefs};
};
