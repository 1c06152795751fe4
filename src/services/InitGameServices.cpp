/*
 * Signs in by a loop of InitService, SignedIn and, on failure, TryToConnect, which waits and calls
 * InitService again. `_attempts` carries the count from round to round and ends the loop.
 */
#include "services/InitGameServices.h"

#include "core/EventManager.h"
#include "platform/core/Engine.h"
#include "platform/core/GameService.h"
#include "platform/core/Services.h"

namespace {
constexpr float kRetrySeconds = 5.0f;
constexpr int kRetries = 5;  // after the first attempt
}  // namespace

void InitGameServices::InitService() {
  eng::GameService& service = *services().gameService;
  if (service.IsAuthenticated()) return;
  _attempts++;
  service.Initialize(eng::GameServiceConfig{.savedGames = true});
  service.Activate();
  eng::MainThreadQueue* mainThread = &engine().mainThread();
  // The answer may arrive after this behaviour is gone; Get then yields null and the answer is
  // dropped.
  eng::Ref<InitGameServices> self(this);
  service.Authenticate(eng::SignInPrompt::AtMostOnce, [mainThread, self](int status) {
    mainThread->Post([self, status] {
      if (InitGameServices* init = self.Get()) init->SignedIn(status);
    });
  });
}

void InitGameServices::SignedIn(int status) {
  if (!gameObject()) return;
  if (status == 0) {
    EventManager::Of(*this).SendGameServiceInit();
    return;
  }
  StartCoroutine(TryToConnect());
}

eng::Routine InitGameServices::TryToConnect() {
  co_await eng::WaitForSeconds(kRetrySeconds);
  // The count includes the first attempt: after the fifth failure 5 <= 5 allows a sixth, after the
  // sixth 6 <= 5 stops.
  if (_attempts <= kRetries) InitService();
}
