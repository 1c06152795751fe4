#include "worlds/Tutorial.h"

#include <string>

#include "core/Contract.h"
#include "platform/core/Services.h"
#include "platform/core/Time.h"
#include "platform/store/Store.h"

void Tutorial::OnEnable() {
  // Assigning drops an earlier subscription: enabled again, the tutorial still hears each marker once.
  _onChange = EventManager::Of(*this).OnChangeTutorial.Subscribe<&Tutorial::CkeckTotorial>(this);
}

void Tutorial::Start() {
  // A fall starts the tutorial again in the same frame as the end-of-run panel of that fall stops
  // the clock, and the time scale outlives the scene: the new attempt must run, hint or no hint.
  time().SetTimeScale(1);
  CkeckTotorial();
}

void Tutorial::OnDestroy() { _onChange.Reset(); }

void Tutorial::CkeckTotorial() {
  const int n = _tutorialsCount;
  const eng::RuntimeKey<int> key = keys::TutorialCount(n);
  eng::Store& store = *services().store;
  if (store.HasKey(key)) {
    _tutorialsCount = n + 1;
    return;
  }
  if (n > static_cast<int>(_tutorials.size())) return;
  if (eng::GameObject* hint = _tutorials[static_cast<size_t>(n - 1)].Get()) {
    eng::GameObject* copy = scene()->Instantiate(*hint);
    if (eng::GameObject* canvas = _canvas.Get()) copy->transform()->SetParent(canvas->transform(), false);
  }
  time().SetTimeScale(0);
  store.Set(key, 1);
  _tutorialsCount = n + 1;
}
