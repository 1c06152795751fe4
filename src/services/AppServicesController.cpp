/*
 * Runs the dependency check and records its outcome in the store; the answer passes from the
 * check's callback through the main-thread queue to Checked.
 */
#include "services/AppServicesController.h"

#include <string>

#include "core/Contract.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Services.h"
#include "platform/store/Store.h"

void AppServicesController::InitAppServices() {
  // Clears a 1 stored by an earlier run before the new check can answer.
  services().store->Set(keys::InitAppServices, 0);
  eng::MainThreadQueue* mainThread = &engine().mainThread();
  eng::Ref<AppServicesController> self(this);
  services().appServices->CheckAndFixDependencies([mainThread, self](int status) {
    mainThread->Post([self, status] {
      if (AppServicesController* controller = self.Get()) controller->Checked(status);
    });
  });
}

void AppServicesController::Checked(int status) {
  if (!gameObject()) return;
  if (status != 0) {
    eng::LogError("services", "Could not resolve all app-services dependencies: " + std::to_string(status));
    return;
  }
  // Taken before the flag is set, so whoever sees this check's 1 also finds `_app` assigned.
  _app = services().appServices->DefaultApp();
  services().store->Set(keys::InitAppServices, 1);
}
