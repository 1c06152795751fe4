#pragma once
/// Keeps one rewarded advertisement loaded for the continue button of the end-of-run panel, keeps
/// the button's enabled flag in step with what can be offered, and turns a press into the
/// rewarded-respawn event: at once for a stored life shield or when nothing could be loaded, after
/// the advertisement's reward otherwise. The service's reward notice comes on its own thread and is
/// handed to the main thread first; everything here runs on the main thread.
#include <memory>
#include <string>

#include "platform/core/Advertising.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Routine.h"
#include "platform/render/Button.h"

class AdsRewarded final : public eng::Behaviour {
  ENG_COMPONENT(AdsRewarded)
 public:
  void Fields(eng::FieldVisitor& v) override;
  void OnEnable() override;
  void OnDestroy() override;

  /// Makes sure an advertisement is loading or loaded; also the rewarded-respawn handler.
  void CreateRequest();
  /// Enables the button when an advertisement is loaded or a life shield is held.
  void CheckLoad();
  /// The continue button's action.
  void ShowAd();
  /// The advertisement's reward notice, on the main thread (the reward's kind is not used).
  void HandleUserEarnedReward(const eng::AdReward& reward);

  static constexpr eng::Operation<&AdsRewarded::CheckLoad> checkLoadOp{"CheckLoad"};
  static constexpr eng::Operation<&AdsRewarded::ShowAd> showAdOp{"ShowAd"};

  /// The ad unit the game's continuation is served from: the build's ORVANTA_REWARDED_UNIT_ID.
  static const char* const kRewardedUnitId;

 private:
  eng::Ref<eng::Button> _button;
  std::string _rewardedUnitId = kRewardedUnitId;
  std::unique_ptr<eng::RewardedAd> _rewardedAd;

  bool LifeShieldHeld() const;
  /// The second look at the load, a few seconds of real time after a request.
  eng::Routine CheckLoadLater();
  void SetButton(bool interactable);

 public:
  // Scene data, named once; content sets it with eng::Set.
  static constexpr eng::Field buttonField{"_button", &AdsRewarded::_button};
};
