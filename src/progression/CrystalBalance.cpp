/*
 * Mirrors the stored crystal balance in a text label. The event carries no amount, so Show rereads
 * the store, which AddCrystal updates before it announces the change.
 */
#include "progression/CrystalBalance.h"

#include <string>

#include "core/Contract.h"
#include "core/EventManager.h"
#include "platform/core/Services.h"
#include "platform/render/Text.h"
#include "platform/store/Store.h"

void CrystalBalance::OnEnable() { EventManager::Of(*this).OnAddCrystalUpdateUI.Subscribe<&CrystalBalance::Show>(this); }

void CrystalBalance::OnDestroy() { EventManager::Of(*this).OnAddCrystalUpdateUI.Unsubscribe<&CrystalBalance::Show>(this); }

void CrystalBalance::Show() {
  if (!gameObject()) return;
  // The label is looked up on the component's own object; without one, nothing is shown.
  if (auto* label = gameObject()->GetComponent<eng::Text>())
    label->SetText(std::to_string(services().store->Get(keys::Crystal)));
}
