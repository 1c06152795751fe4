#pragma once
/// Signs the player in to the online game service when its object is created. A failed sign-in is
/// tried again 5 seconds of game time later, up to 6 attempts in all; a successful one raises the
/// game-service event, on which the achievements are reported. The service answers on its own
/// thread: the answer is handed to the main thread first. A player already signed in gets no event.
#include "platform/core/Behaviour.h"
#include "platform/core/Routine.h"

class InitGameServices final : public eng::Behaviour {
  ENG_COMPONENT(InitGameServices)
 public:
  void Awake() override { InitService(); }
  /// One sign-in attempt (nothing when signed in already).
  void InitService();
  /// The timed retry after a failed attempt.
  eng::Routine TryToConnect();
  /// The sign-in's answer, on the main thread.
  void SignedIn(int status);

  int attempts() const { return _attempts; }

 private:
  int _attempts = 0;
};
