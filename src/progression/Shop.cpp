/*
 * Sells skins for crystals and keeps the panel's labels in step with the store. `_shards` is a
 * copy of the stored balance: UpdateShards refreshes it at start and on the crystal event, and
 * BuySkin spends from it and writes it back. A purchase ends by wearing the skin through
 * ChangeSkin, which also serves owned skins as a toggle.
 */
#include "progression/Shop.h"

#include <string>

#include "core/Contract.h"
#include "core/EventManager.h"
#include "frontend/CVSParser.h"
#include "platform/core/Log.h"
#include "platform/core/Services.h"
#include "platform/store/Store.h"

// Each key is also the store key of the skin's owned flag, so respelling one loses the purchases
// made under it. The order pairs entry i with label i.
const std::array<std::pair<std::string_view, int>, 5> Shop::kSkins = {{
    {"PlayerAngelSkin", 250},
    {"PlayerDevlSkin", 2000},
    {"PlayerAlienSkin", 500},
    {"PlayerGeishaSkin", 1500},
    {"PlayerGirlSkin", 1000},
}};

void Shop::OnEnable() { EventManager::Of(*this).OnAddCrystalUpdateUI.Subscribe<&Shop::UpdateShards>(this); }

void Shop::OnDestroy() { EventManager::Of(*this).OnAddCrystalUpdateUI.Unsubscribe<&Shop::UpdateShards>(this); }

void Shop::Start() {
  // Comes before UpdateShards, which ends in ChangeSkinUI and its caption lookups by this id.
  _langId = services().store->Get(keys::LangId);
  UpdateShards();
}

int Shop::CostOf(std::string_view skin) {
  for (const auto& [key, cost] : kSkins)
    if (key == skin) return cost;
  return -1;
}

void Shop::UpdateShards() {
  if (!gameObject()) return;
  _shards = services().store->Get(keys::Crystal);
  if (eng::Text* label = _shardsText.Get()) label->SetText(std::to_string(_shards));
  UpdateSkinCost();
  ChangeSkinUI();
}

void Shop::UpdateSkinCost() {
  for (size_t i = 0; i < kSkins.size() && i < _skinCost.size(); i++)
    if (eng::Text* label = _skinCost[i].Get()) label->SetText(std::to_string(kSkins[i].second));
}

// A skin that is neither worn nor owned leaves its label's text as it is.
void Shop::ChangeSkinUI() {
  eng::Store& store = *services().store;
  const std::string worn = store.Get(keys::ActiveSkinShop);
  for (size_t i = 0; i < kSkins.size() && i < _changeButtonText.size(); i++) {
    eng::Text* label = _changeButtonText[i].Get();
    if (!label) continue;
    if (worn == kSkins[i].first)
      label->SetText(CVSParser::Of(*this).GetTextFromId("ID_REMOVE", _langId));
    else if (store.GetInt(kSkins[i].first) == 1)
      label->SetText(CVSParser::Of(*this).GetTextFromId("ID_ACTIVE", _langId));
  }
}

void Shop::BuySkin(std::string prefs) {
  const int cost = CostOf(prefs);
  if (cost < 0) {
    // Only the catalogue's skins are for sale.
    eng::LogWarning("shop", "no skin \"" + prefs + "\" for sale");
    return;
  }
  eng::Store& store = *services().store;
  if (store.GetInt(prefs) == 1) {
    ChangeSkin(prefs);
    return;
  }
  // A balance that cannot pay (a negative one included) buys nothing.
  if (static_cast<long long>(_shards) - cost < 0) return;
  // 600 crystals less 500 for PlayerAlienSkin leaves 100; 499 would have given -1 and returned
  // above.
  _shards -= cost;
  store.Set(keys::Crystal, _shards);
  store.SetInt(prefs, 1);
  // A purchase is kept at once (and reaches the player's other devices).
  store.SaveNow();
  // Sent once the store holds the new balance, because SkinPrice reads it there on this event.
  EventManager::Of(*this).SendBuySkin();
  ChangeSkin(prefs);
  UpdateShards();
}

void Shop::ChangeSkin(std::string skinName) {
  if (CostOf(skinName) < 0) {
    eng::LogWarning("shop", "no skin \"" + skinName + "\" to wear");
    return;
  }
  eng::Store& store = *services().store;
  if (store.Get(keys::ActiveSkinShop) == skinName) {
    store.DeleteKey(keys::ActiveSkinShop);
    store.DeleteKey(keys::PlayerSkin);
  } else {
    store.Set(keys::PlayerSkin, skinName);
    store.Set(keys::ActiveSkinShop, skinName);
  }
  EventManager::Of(*this).SendChangeSkin();
  ChangeSkinUI();
}
