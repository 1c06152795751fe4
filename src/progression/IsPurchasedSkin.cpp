/*
 * Switches a shop entry from buying to wearing, based on the stored ownership value. The purchase
 * event names no skin, so each entry checks its own key.
 */
#include "progression/IsPurchasedSkin.h"

#include "core/EventManager.h"
#include "platform/core/Services.h"
#include "platform/store/Store.h"

void IsPurchasedSkin::OnEnable() { EventManager::Of(*this).OnBuySkin.Subscribe<&IsPurchasedSkin::CheckPurchase>(this); }

void IsPurchasedSkin::OnDestroy() { EventManager::Of(*this).OnBuySkin.Unsubscribe<&IsPurchasedSkin::CheckPurchase>(this); }

void IsPurchasedSkin::CheckPurchase() {
  // Just the value 1 counts as owned; the swap is one-way, as nothing here brings the buy button
  // back.
  if (!gameObject() || services().store->GetInt(_prefs) != 1) return;
  if (eng::GameObject* buy = _buyButton.Get()) buy->SetActive(false);
  if (eng::GameObject* wear = _changeButton.Get()) wear->SetActive(true);
}
