#pragma once
/// The shop's panel: the crystal balance, the five skins' costs and their wear buttons' captions;
/// it buys skins (a purchase the balance cannot pay is refused), wears them and takes them off.
/// The worn skin's key is stored under "PlayerSkin" and "ActiveSkinShop", both written and deleted
/// together.
#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/render/Text.h"

class Shop final : public eng::Behaviour {
  ENG_COMPONENT(Shop)
 public:
  /// The skins and their costs in crystals, in the order of the shop's label arrays.
  static const std::array<std::pair<std::string_view, int>, 5> kSkins;

  void Fields(eng::FieldVisitor& v) override {
    v(*this, changeButtonTextField, skinCostField, shardsTextField, buySkinOp, changeSkinOp);
  }
  void OnEnable() override;
  void OnDestroy() override;
  void Start() override;

  /// A skin's buy button: buys `prefs` when the balance pays for it (and wears it); an owned skin
  /// is worn or taken off instead, free.
  void BuySkin(std::string prefs);
  /// A skin's wear button: wears `skinName`, or takes it off when it is the one worn.
  void ChangeSkin(std::string skinName);
  /// Reads the balance again and refreshes every label.
  void UpdateShards();
  void UpdateSkinCost();
  void ChangeSkinUI();

  /// The balance as last read.
  int shards() const { return _shards; }

  static constexpr eng::Operation<&Shop::BuySkin> buySkinOp{"BuySkin"};
  static constexpr eng::Operation<&Shop::ChangeSkin> changeSkinOp{"ChangeSkin"};

 private:
  static int CostOf(std::string_view skin);

  std::vector<eng::Ref<eng::Text>> _changeButtonText;
  std::vector<eng::Ref<eng::Text>> _skinCost;
  eng::Ref<eng::Text> _shardsText;
  int _shards = 0;
  int _langId = 0;

 public:
  // Scene data, named once; content sets it with eng::Set.
  static constexpr eng::Field changeButtonTextField{"_changeButtonText", &Shop::_changeButtonText};
  static constexpr eng::Field skinCostField{"_skinCost", &Shop::_skinCost};
  static constexpr eng::Field shardsTextField{"_shardsText", &Shop::_shardsText};
};
