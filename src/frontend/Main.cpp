/*
 * Puts state that outlasts a scene back to its starting values; a pause may have stopped the
 * clock.
 */
#include "frontend/Main.h"

#include "core/Contract.h"
#include "platform/Device.h"
#include "platform/Services.h"
#include "platform/Store.h"
#include "platform/Time.h"

void Main::Awake() {
  services().store->SetInt(keys::LifeShield, 0);
  eng::Time::SetTimeScale(1);
  eng::Application::SetTargetFrameRate(targetFrameRate);
  eng::Application::SetSleepTimeout(neverSleep);
}
