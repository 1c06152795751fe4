/*
 * Shows whether the stored balance covers one skin's price. Show and Pressed both rest on Short,
 * which reads the store afresh, so no copy of the balance is kept here to go stale.
 */
#include "progression/SkinPrice.h"

#include "core/Contract.h"
#include "core/EventManager.h"
#include "frontend/CVSParser.h"
#include "platform/core/Services.h"
#include "platform/store/Store.h"
#include "progression/Shop.h"

void SkinPrice::OnEnable() {
  EventManager::Of(*this).OnAddCrystalUpdateUI.Subscribe<&SkinPrice::Show>(this);
  EventManager::Of(*this).OnBuySkin.Subscribe<&SkinPrice::Show>(this);
}

void SkinPrice::OnDestroy() {
  EventManager::Of(*this).OnAddCrystalUpdateUI.Unsubscribe<&SkinPrice::Show>(this);
  EventManager::Of(*this).OnBuySkin.Unsubscribe<&SkinPrice::Show>(this);
}

// A balance equal to the price is enough: 500 against 500 is not short. A `skin` missing from the
// table is priced 0, so only a negative balance is short for it.
bool SkinPrice::Short() const {
  int price = 0;
  for (const auto& [key, c] : Shop::kSkins)
    if (key == skin) price = c;
  return services().store->Get(keys::Crystal) < price;
}

void SkinPrice::Show() {
  if (!gameObject()) return;
  const bool short_ = Short();
  if (eng::Text* label = cost.Get()) label->SetColor(short_ ? shortColor : color);
  if (eng::Text* caption = buyCaption.Get())
    caption->SetText(CVSParser::Of(*this).GetTextFromId(short_ ? "ID_NOT_ENOUGH" : "ID_BUY", services().store->Get(keys::LangId)));
}

void SkinPrice::Pressed() {
  // An owned skin gets no notice, since its press costs nothing.
  if (!gameObject() || services().store->GetInt(skin) == 1 || !Short()) return;
  Show();
  if (ShopNotice* n = notice.Get()) n->Say(CVSParser::Of(*this).GetTextFromId("ID_NOT_ENOUGH", services().store->Get(keys::LangId)));
}
