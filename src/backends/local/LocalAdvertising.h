#pragma once
/// The advertising service of a machine that has none: advertisements load after a short delay
/// (or never, or slowly, to try the game's answers), and a shown one is a full-screen card the
/// engine draws over everything, with a title, a countdown and a close button. Watching the
/// countdown to its end earns the reward and closes the card; closing it before earns nothing.
///
/// Time: loads and the countdown count the frames' unscaled time (the game stands still at a time
/// scale of 0 behind the card), so a headless run is the same run every time.
///
/// Threads: as a real service does, it delivers its notices (the initialization's completion, the
/// reward) from a thread of its own, so the game's path to its main thread is the one it takes on a
/// device. Each notice is handed over before the frame's game work starts, and the main thread
/// waits for that handover only, so a run stays reproducible frame for frame.
///
///   LocalAdvertising ads({.fill = AdFill::Fill});
///   services.advertising = &ads;
///   engine.AddSystem(ads.MakeCard());  // counts its time and shows the card
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/core/Advertising.h"
#include "platform/core/Engine.h"
#include "platform/core/Math.h"

namespace eng {

/// How loads are answered.
enum class AdFill {
  Fill,    // after loadSeconds
  NoFill,  // never
  Slow,    // after slowLoadSeconds
};

/// The words on the card, in the player's language.
struct AdCardTexts {
  std::string title = "Advertisement";
  /// The countdown line; {0} stands for the whole seconds left.
  std::string countdown = "{0}";
};

/// How the card looks: sprite resources (empty: a plain colour instead), and its texts.
struct AdCardLook {
  std::string card;         // fills the screen; its top part is left for the title and the close button
  std::string closeButton;  // a round button
  std::string closeIcon;    // drawn on it
  Color ink{1, 1, 1, 1};
  Color shade{0, 0, 0, 1};        // behind the title, and the card's colour without a picture
  Color accent{1, 0.8f, 0, 1};  // the countdown's bar
  /// Asked each time the card shows (the language may have changed); empty: AdCardTexts{}.
  std::function<AdCardTexts()> texts;
};

struct LocalAdOptions {
  AdFill fill = AdFill::Fill;
  double loadSeconds = 1.0;
  double slowLoadSeconds = 4.0;
  /// The countdown a player watches for the reward.
  double watchSeconds = 5.0;
  AdCardLook look;
};

class LocalAdvertising final : public Advertising {
 public:
  explicit LocalAdvertising(LocalAdOptions options = {});
  ~LocalAdvertising() override;
  LocalAdvertising(const LocalAdvertising&) = delete;
  LocalAdvertising& operator=(const LocalAdvertising&) = delete;

  void Initialize(std::function<void()> onInitialized) override;
  std::unique_ptr<RewardedAd> CreateRewardedAd(std::string_view adUnitId) override;

  /// The service's engine side: the system that counts its time and shows the card while an
  /// advertisement plays. Add it to the engine that runs on this service (and to that one only);
  /// without it nothing ever loads. The service must outlive it.
  std::unique_ptr<EngineSystem> MakeCard();

  /// An advertisement is being shown.
  bool showing() const;
  /// Advertisements shown so far.
  uint64_t shows() const;
  /// Seconds of the countdown left (0 when none is shown).
  double secondsLeft() const;
  /// Closes the shown advertisement before its end, as its close button does: no reward.
  void Close();
  /// Counts `seconds` of time (the card does it every frame; tests may too).
  void Advance(double seconds);

  const LocalAdOptions& options() const;

  struct Core;

 private:
  std::shared_ptr<Core> _core;
};

}  // namespace eng
