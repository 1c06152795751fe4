#pragma once
/// The outside advertising service: rewarded advertisements that a player watches to the end for a
/// reward. The game talks to it through these two classes only; which service answers is chosen at
/// start (a local one on the desktop, a recording double in tests).
///
///   ads.Initialize([] {});
///   std::unique_ptr<eng::RewardedAd> ad = ads.CreateRewardedAd(unitId);
///   ad->OnUserEarnedReward([](const eng::AdReward&) { /* hand it to the main thread */ });
///   ad->Load(eng::AdRequest::Default());
///   if (ad->IsLoaded()) ad->Show();
///
/// Threads: the operations are called on the main thread. The notices (the initialization's
/// completion, the reward) come on whatever thread the service answers on, never inside one of the
/// calls above: a listener hands its work to the main thread (MainThreadQueue) before it touches
/// anything of the game.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

/// What a request asks for. The game asks with the default one, which has no targeting options.
struct AdRequest {
  /// Targeting words the service may match advertisements to (none by default).
  std::vector<std::string> keywords;
  /// A request without targeting options.
  static AdRequest Default() { return {}; }
};

/// The reward an ad unit pays, as the service reports it.
struct AdReward {
  std::string type;
  double amount = 0;
};

/// One rewarded advertisement of one ad unit: loaded, shown once, loaded again for the next show.
class RewardedAd {
 public:
  virtual ~RewardedAd() = default;
  /// Starts loading an advertisement for `request`; asking while one is loading or loaded changes
  /// nothing. A load that finds nothing to show leaves the advertisement unloaded, silently.
  virtual void Load(const AdRequest& request) = 0;
  /// An advertisement is loaded and ready to show.
  virtual bool IsLoaded() const = 0;
  /// Shows the loaded advertisement over the game (nothing when none is loaded). It is used up:
  /// the next show needs a new load.
  virtual void Show() = 0;
  /// `listener` hears when the player has watched a shown advertisement to the end (never when it
  /// was closed before). Replaces the listener set before; an empty one removes it. Once this
  /// handle is gone its listener is never called again.
  virtual void OnUserEarnedReward(std::function<void(const AdReward&)> listener) = 0;
};

class Advertising {
 public:
  virtual ~Advertising() = default;
  /// Starts the service (calling it again does no harm); `onInitialized` hears when it is ready.
  virtual void Initialize(std::function<void()> onInitialized) = 0;
  /// A rewarded advertisement for the ad unit `adUnitId` (the service's name for the game's slot).
  virtual std::unique_ptr<RewardedAd> CreateRewardedAd(std::string_view adUnitId) = 0;
};

}  // namespace eng
