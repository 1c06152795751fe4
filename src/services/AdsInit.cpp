#include "services/AdsInit.h"

#include "platform/core/Advertising.h"
#include "platform/core/Services.h"

void AdsInit::Awake() {
  // The status the service reports is of no use to the game, and a failure only means that no
  // advertisement will load (the continue button then stays off unless a life shield is held).
  services().advertising->Initialize([] {});
}
