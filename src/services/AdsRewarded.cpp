#include "services/AdsRewarded.h"

#include "core/Contract.h"
#include "core/EventManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Services.h"
#include "platform/store/Store.h"

const char* const AdsRewarded::kRewardedUnitId = ORVANTA_REWARDED_UNIT_ID;

namespace {
// The second look at the load. It waits in real time: the end-of-run panel stops game time, and a
// player who dies within this time of a request must still see the advertisement that has loaded.
constexpr float kCheckLoadDelay = 3.0f;
}  // namespace

void AdsRewarded::Fields(eng::FieldVisitor& v) { v(*this, buttonField, checkLoadOp, showAdOp); }

void AdsRewarded::OnEnable() {
  _rewardedAd = services().advertising->CreateRewardedAd(_rewardedUnitId);
  CreateRequest();
  EventManager::Of(*this).OnRewardedAdsRespawn.Subscribe<&AdsRewarded::CreateRequest>(this);
  // The service answers on a thread of its own: the notice crosses to the main thread, and by the
  // time it runs there this behaviour may be gone (a scene was left).
  eng::MainThreadQueue* mainThread = &engine().mainThread();
  eng::Ref<AdsRewarded> self(this);
  _rewardedAd->OnUserEarnedReward([mainThread, self](const eng::AdReward& reward) {
    mainThread->Post([self, reward] {
      if (AdsRewarded* ads = self.Get()) ads->HandleUserEarnedReward(reward);
    });
  });
}

void AdsRewarded::OnDestroy() {
  EventManager::Of(*this).OnRewardedAdsRespawn.Unsubscribe<&AdsRewarded::CreateRequest>(this);
  // Dropping the handle ends its notices: nothing is posted for a behaviour that is gone.
  _rewardedAd.reset();
}

bool AdsRewarded::LifeShieldHeld() const { return services().store->Get(keys::LifeShield) == 1; }

void AdsRewarded::SetButton(bool interactable) {
  if (eng::Button* button = _button.Get()) button->interactable = interactable;
}

void AdsRewarded::CreateRequest() {
  if (!gameObject() || !_rewardedAd) return;
  if (_rewardedAd->IsLoaded()) {
    SetButton(true);
    return;
  }
  _rewardedAd->Load(eng::AdRequest::Default());
  CheckLoad();
  // One more look later; an advertisement that loads after that is noticed at the next request.
  StartCoroutine(CheckLoadLater());
}

eng::Routine AdsRewarded::CheckLoadLater() {
  co_await eng::WaitForSecondsRealtime(kCheckLoadDelay);
  CheckLoad();
}

void AdsRewarded::CheckLoad() {
  if (!gameObject()) return;
  SetButton((_rewardedAd && _rewardedAd->IsLoaded()) || LifeShieldHeld());
}

void AdsRewarded::ShowAd() {
  if (!gameObject()) return;
  if (LifeShieldHeld()) {
    EventManager::Of(*this).SendRewardedAdsRespawn();
    return;
  }
  if (_rewardedAd && _rewardedAd->IsLoaded()) {
    SetButton(false);
    _rewardedAd->Show();
    return;
  }
  // Nothing to show: the continuation is granted all the same.
  EventManager::Of(*this).SendRewardedAdsRespawn();
  eng::LogWarning("ads", "Loading Error");
}

void AdsRewarded::HandleUserEarnedReward(const eng::AdReward&) {
  if (!engine().mainThread().OnMainThread()) {
    eng::LogError("ads", "a reward reached the game off the main thread; ignored");
    return;
  }
  // Its observers put the character back and ask for the next advertisement (CreateRequest).
  EventManager::Of(*this).SendRewardedAdsRespawn();
  CreateRequest();
  SetButton(true);
}
