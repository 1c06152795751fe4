/*
 * Resets the stored life shield, the clock and the application settings as soon as the object
 * awakes.
 */
#include "frontend/Main.h"

#include "core/Contract.h"
#include "platform/core/Services.h"
#include "platform/core/Time.h"
#include "platform/input/Device.h"
#include "platform/store/Store.h"

void Main::Awake() {
  services().store->Set(keys::LifeShield, 0);
  // Pause stops the clock by setting this scale to 0.
  time().SetTimeScale(1);
  eng::Application& application = eng::Application::Of(context());
  application.SetTargetFrameRate(targetFrameRate);
  application.SetSleepTimeout(neverSleep);
}
