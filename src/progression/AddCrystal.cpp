#include "progression/AddCrystal.h"

#include <algorithm>
#include <climits>

#include "core/Contract.h"
#include "core/EventManager.h"
#include "platform/core/Services.h"
#include "platform/store/Store.h"

void AddCrystal::OnEnable() { EventManager::Of(*this).OnAddCrystal.Subscribe<&AddCrystal::AddCrystals>(this); }

void AddCrystal::OnDestroy() { EventManager::Of(*this).OnAddCrystal.Unsubscribe<&AddCrystal::AddCrystals>(this); }

void AddCrystal::AddCrystals(int crystal) {
  eng::Store& store = *services().store;
  // A balance edited out of range must not wrap round: it stops at the integer's end.
  const long long sum = static_cast<long long>(store.Get(keys::Crystal)) + crystal;
  store.Set(keys::Crystal, static_cast<int>(std::clamp<long long>(sum, INT_MIN, INT_MAX)));
  EventManager::Of(*this).SendAddCrystalUpdateUI();
}
